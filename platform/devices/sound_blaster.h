// The Sound Blaster 2.0: where it sits, and the ports and commands of its DSP.
#pragma once

#include <cstdint>

// From BLASTER; what that leaves out, or what no card can have, is as here.
struct SoundBlasterJumpers {
  uint16_t port = 0x220;
  int irq = 5;
  int dma = 1;

  static SoundBlasterJumpers FromEnvironment();
};

// Offsets from the card's base port.
constexpr uint16_t kDspReset = 0x06;
constexpr uint16_t kCardOpl = 0x08;
constexpr uint16_t kDspRead = 0x0A;
constexpr uint16_t kDspWrite = 0x0C;       // Reads as the write status.
constexpr uint16_t kDspReadStatus = 0x0E;  // Reading it also acknowledges the card's interrupt.

constexpr uint8_t kDspBusy = 0x80;       // In the write status.
constexpr uint8_t kDspDataReady = 0x80;  // In the read status.
constexpr uint8_t kDspResetAnswer = 0xAA;

enum class DspCommand : uint8_t {
  // These take the number of bytes - 1, low byte first. A fresh ADPCM transfer begins with a plain sample.
  Pcm8 = 0x14,
  Adpcm2Continued = 0x16,
  Adpcm2 = 0x17,
  Adpcm4Continued = 0x74,
  Adpcm4 = 0x75,
  Adpcm3Continued = 0x76,
  Adpcm3 = 0x77,
  Silence = 0x80,

  SetTimeConstant = 0x40,
  Halt = 0xD0,
  SpeakerOn = 0xD1,
  SpeakerOff = 0xD3,
  Continue = 0xD4,
  Identify = 0xE0,  // Answers with the complement of its argument.
  GetVersion = 0xE1,
  WriteTestRegister = 0xE4,
  ReadTestRegister = 0xE8,
};
