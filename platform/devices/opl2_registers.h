// The YM3812 (OPL2) as a driver sees it: ports, registers and their bits.
#pragma once

#include <array>
#include <cstdint>

// The chip answers here and at the card's base port + `kCardOpl`. The first port takes a register's number
// and reads as the status; the one after it takes the register's value.
constexpr uint16_t kAdLibPort = 0x388;
constexpr uint16_t kOplDataOffset = 1;

constexpr int kOplChannelCount = 9;
constexpr int kOplRegisterCount = 0x100;

// In the status.
constexpr uint8_t kOplStatusIrq = 0x80;
constexpr uint8_t kOplStatusTimer1 = 0x40;
constexpr uint8_t kOplStatusTimer2 = 0x20;
constexpr uint8_t kOplStatusFlags = kOplStatusIrq | kOplStatusTimer1 | kOplStatusTimer2;

// Registers of the whole chip, each followed by its bits.
constexpr uint8_t kOplTest = 0x01;
constexpr uint8_t kOplWaveformEnable = 0x20;

constexpr uint8_t kOplTimer1 = 0x02;  // Counts up from this value to 256, in steps of 80 µs.
constexpr uint8_t kOplTimer2 = 0x03;  // Likewise, in steps of 320 µs.

constexpr uint8_t kOplTimerControl = 0x04;
constexpr uint8_t kOplResetFlags = 0x80;  // With this bit the others are ignored.
constexpr uint8_t kOplMaskTimer1 = 0x40;
constexpr uint8_t kOplMaskTimer2 = 0x20;
constexpr uint8_t kOplStartTimer2 = 0x02;
constexpr uint8_t kOplStartTimer1 = 0x01;

constexpr uint8_t kOplMode = 0x08;
constexpr uint8_t kOplSpeechMode = 0x80;
constexpr uint8_t kOplNoteSelect = 0x40;

constexpr uint8_t kOplRhythm = 0xBD;
constexpr uint8_t kOplDeepTremolo = 0x80;
constexpr uint8_t kOplDeepVibrato = 0x40;
constexpr uint8_t kOplRhythmMode = 0x20;
constexpr uint8_t kOplBassDrum = 0x10;
constexpr uint8_t kOplSnareDrum = 0x08;
constexpr uint8_t kOplTomTom = 0x04;
constexpr uint8_t kOplCymbal = 0x02;
constexpr uint8_t kOplHiHat = 0x01;

// Registers of an operator: add its offset.
constexpr uint8_t kOplCharacter = 0x20;
constexpr uint8_t kOplTremolo = 0x80;
constexpr uint8_t kOplVibrato = 0x40;
constexpr uint8_t kOplSustaining = 0x20;
constexpr uint8_t kOplKeyScaleRate = 0x10;
constexpr uint8_t kOplMultipleMask = 0x0F;

constexpr uint8_t kOplLevel = 0x40;
constexpr uint8_t kOplKeyScaleLevelMask = 0xC0;
constexpr uint8_t kOplTotalLevelMask = 0x3F;  // Attenuation, in steps of 0.75 dB.

constexpr uint8_t kOplAttackDecay = 0x60;
constexpr uint8_t kOplSustainRelease = 0x80;

constexpr uint8_t kOplWaveform = 0xE0;
constexpr uint8_t kOplWaveformMask = 0x03;

// Registers of a channel: add its number.
constexpr uint8_t kOplFrequencyLow = 0xA0;

constexpr uint8_t kOplKeyBlock = 0xB0;
constexpr uint8_t kOplKeyOn = 0x20;
constexpr uint8_t kOplBlockMask = 0x1C;
constexpr int kOplBlockShift = 2;
constexpr uint8_t kOplFrequencyHighMask = 0x03;

constexpr uint8_t kOplFeedbackConnection = 0xC0;
constexpr uint8_t kOplFeedbackMask = 0x0E;
constexpr uint8_t kOplAdditive = 0x01;  // Both operators are heard; else the first modulates the second.

// The offset of each channel's modulator. Its carrier lies `kOplCarrierOffset` further on.
constexpr std::array<uint8_t, kOplChannelCount> kOplModulatorOffsets = {0x00, 0x01, 0x02, 0x08, 0x09,
                                                                        0x0A, 0x10, 0x11, 0x12};
constexpr uint8_t kOplCarrierOffset = 3;

// The channels that rhythm mode takes over.
constexpr int kOplBassDrumChannel = 6;
constexpr int kOplHiHatSnareChannel = 7;  // The hi-hat is its modulator, the snare drum its carrier.
constexpr int kOplTomCymbalChannel = 8;   // The tom-tom is its modulator, the cymbal its carrier.
