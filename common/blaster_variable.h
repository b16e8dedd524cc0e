#pragma once

#include <cstdint>
#include <string_view>

struct BlasterSettings {
  uint16_t port = 0;
  uint16_t irq = 0;
  uint16_t dma = 0;
};

// "A220 I5 D1 T3": the port in hexadecimal, IRQ and DMA channel in decimal, one blank between the fields.
// What the text leaves out is 0.
BlasterSettings ParseBlasterVariable(std::string_view text);

// Appends digits to a field of a sound card's variable, in 16-bit arithmetic.
uint16_t AppendDigits(uint16_t field, std::string_view digits, int base);
