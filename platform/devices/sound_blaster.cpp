/*
 * Works out the sound card's port, interrupt and DMA channel from the BLASTER variable, each field
 * falling back to its default on its own if it is absent, unreadable or out of range.
 */
#include "platform/devices/sound_blaster.h"

#include <optional>

#include "platform/dos/environment.h"
#include "platform/dos/text.h"
#include "platform/pc/ports.h"

namespace {

// The ports that the bus leaves to cards.
constexpr int kLowestPort = 0x100;
constexpr int kHighestPort = 0x3F0;

std::optional<int> Field(const std::string& blaster, char letter, std::string_view base_mark, int lowest,
                         int highest) {
  const size_t found = blaster.find(Concat(' ', letter));
  if (found == std::string::npos) return std::nullopt;
  const size_t digits = found + 2;
  // In " A220 I5 D1" the letter A matches at 0, so the digits run from 2 up to the blank at 5.
  // After the last field no blank is found, and `substr` takes the rest.
  const auto value =
      ParseInteger(Concat(base_mark, blaster.substr(digits, blaster.find(' ', digits) - digits)));
  return value && *value >= lowest && *value <= highest ? value : std::nullopt;
}

}  // namespace

SoundBlasterJumpers SoundBlasterJumpers::FromEnvironment() {
  // The blank in front lets the first field match like the later ones.
  const std::string blaster = " " + UpperCase(GetEnvironment("BLASTER"));
  SoundBlasterJumpers jumpers;
  // The card decodes sixteen ports at a time.
  jumpers.port = Field(blaster, 'A', "$", kLowestPort, kHighestPort).value_or(jumpers.port) & ~0x0F;
  jumpers.irq = Field(blaster, 'I', "", 1, kIrqCount - 1).value_or(jumpers.irq);
  jumpers.dma = Field(blaster, 'D', "", 0, kDmaChannelCount - 1).value_or(jumpers.dma);
  return jumpers;
}
