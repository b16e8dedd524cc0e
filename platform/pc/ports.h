// The ports, commands and interrupts of the motherboard, for the chips and for the code that programs them.
#pragma once

#include <array>
#include <cstdint>

// The 8259 interrupt controllers. The slave serves IRQ 8 to 15 through the master's line 2.
constexpr uint16_t kMasterPicCommand = 0x20;
constexpr uint16_t kMasterPicMask = 0x21;
constexpr uint16_t kSlavePicCommand = 0xA0;
constexpr uint16_t kSlavePicMask = 0xA1;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr int kIrqsPerPic = 8;
constexpr int kIrqCount = 16;

constexpr int kTimerIrq = 0;
constexpr int kKeyboardIrq = 1;

constexpr uint8_t InterruptOfIrq(int irq) {
  return irq < kIrqsPerPic ? 0x08 + irq : 0x70 + irq - kIrqsPerPic;
}

constexpr uint8_t kTimerInterrupt = InterruptOfIrq(kTimerIrq);
constexpr uint8_t kKeyboardInterrupt = InterruptOfIrq(kKeyboardIrq);

// The 8253 timer. Channel 0 drives IRQ 0, channel 2 the speaker.
constexpr uint16_t kTimerChannel0 = 0x40;
constexpr uint16_t kTimerChannel2 = 0x42;
constexpr uint16_t kTimerControl = 0x43;
// What a count of 0 stands for, and the count of the system clock.
constexpr uint32_t kLargestTimerCount = 0x10000;

enum class TimerAccess : uint8_t { Latch, LowByte, HighByte, LowThenHigh };
enum class TimerMode : uint8_t {
  CountDown,
  OneShot,
  RateGenerator,
  SquareWave,
  SoftwareStrobe,
  HardwareStrobe
};

constexpr uint8_t TimerControlWord(int channel, TimerAccess access, TimerMode mode) {
  return channel << 6 | static_cast<int>(access) << 4 | static_cast<int>(mode) << 1;
}

constexpr uint16_t kKeyboardData = 0x60;

// The 8237 DMA controllers: one for channels 0 to 3, one for 4 to 7.
constexpr int kDmaChannelsPerController = 4;
constexpr int kDmaChannelCount = 8;
constexpr uint32_t kDmaPageSize = 0x10000;
constexpr uint8_t kDmaMaskBit = 0x04;

struct DmaControllerPorts {
  uint16_t mask, mode, clear_flip_flop;
};
constexpr std::array<DmaControllerPorts, 2> kDmaControllerPorts = {{{0x0A, 0x0B, 0x0C}, {0xD4, 0xD6, 0xD8}}};

struct DmaChannelPorts {
  uint16_t address, count, page;
};
constexpr std::array<DmaChannelPorts, kDmaChannelCount> kDmaChannelPorts = {{{0x00, 0x01, 0x87},
                                                                             {0x02, 0x03, 0x83},
                                                                             {0x04, 0x05, 0x81},
                                                                             {0x06, 0x07, 0x82},
                                                                             {0xC0, 0xC2, 0x8F},
                                                                             {0xC4, 0xC6, 0x8B},
                                                                             {0xC8, 0xCA, 0x89},
                                                                             {0xCC, 0xCE, 0x8A}}};
