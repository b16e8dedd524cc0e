#include "common/blaster_variable.h"

#include <algorithm>

#include "common/hex_text.h"
#include "platform/dos/text.h"

BlasterSettings ParseBlasterVariable(std::string_view text) {
  BlasterSettings settings;
  while (!text.empty()) {
    const size_t end = std::min(text.find(' ', 1), text.size());
    const std::string_view digits = text.substr(1, end - 1);
    if (text.front() == 'A') settings.port = AppendDigits(settings.port, digits, 16);
    if (text.front() == 'I') settings.irq = AppendDigits(settings.irq, digits, 10);
    if (text.front() == 'D') settings.dma = AppendDigits(settings.dma, digits, 10);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return settings;
}

uint16_t AppendDigits(uint16_t field, std::string_view digits, int base) {
  for (const char digit : UpperCase(digits)) {
    const size_t value = kHexDigits.substr(0, base).find(digit);
    if (value == std::string_view::npos) break;
    field = field * base + value;
  }
  return field;
}
