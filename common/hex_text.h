#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/bytes.h"

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

inline std::string HexByteText(uint8_t value) { return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]}; }
inline std::string HexWordText(uint16_t value) {
  return HexByteText(HighByte(value)) + HexByteText(LowByte(value));
}
inline std::string HexLongText(uint32_t value) { return HexWordText(value >> 16) + HexWordText(value); }

// Two digits for each byte, each pair followed by `behind_each`.
inline std::string HexBytesText(Bytes bytes, std::string_view behind_each = "") {
  std::string text;
  for (const uint8_t byte : bytes) text.append(HexByteText(byte)).append(behind_each);
  return text;
}
