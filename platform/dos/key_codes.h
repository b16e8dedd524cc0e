// Keys as a PC delivers them, and how they are spelled by a terminal and in FERNOKS_KEYS.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

using Key = uint8_t;

constexpr Key kExtendedKey = 0x00;  // The next key read is a scan code.
constexpr Key kEnter = 0x0D;
constexpr Key kEsc = 0x1B;

// Bits of the BIOS shift state.
constexpr uint8_t kCtrlHeld = 0x04;
constexpr uint8_t kAltHeld = 0x08;

struct Keystroke {
  Key character = kExtendedKey;
  uint8_t scan_code = 0;  // Only of an extended key.
  uint8_t shift_state = 0;
};

// The key for what a terminal sent behind its Esc byte: "[A", "OP", "[3;7~", or a letter typed with Alt.
std::optional<Keystroke> DecodeEscapeSequence(std::string_view sequence);

struct ScriptedKey {
  std::chrono::microseconds time;
  Keystroke keystroke;
};

// "2.5=space 4=q", sorted by time; nothing when the text is not of that form.
std::optional<std::deque<ScriptedKey>> ParseKeyScript(std::string_view script);
