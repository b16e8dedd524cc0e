/*
 * Turns two spellings of a key, the bytes a terminal sends behind Esc and the words of a key
 * script, into the same `Keystroke`. Both look up one table of extended keys:
 * `DecodeEscapeSequence` by final letter or number, `NamedKey` by script name. Nothing is kept
 * between calls, and input that is not recognised yields `nullopt`.
 */
#include "platform/dos/key_codes.h"

#include <cmath>

#include "platform/dos/text.h"

namespace {

struct ExtendedKey {
  std::string_view script_name;
  char final_letter;  // As in Esc [ A, or
  int number;         // as in Esc [ 5 ~.
  uint8_t scan_code;
};

// An empty name, a 0 letter or a 0 number means that the key has no such spelling, so lookups must
// keep these from matching.
constexpr ExtendedKey kExtendedKeys[] = {
    {"up", 'A', 0, 72}, {"down", 'B', 0, 80}, {"pgup", 0, 5, 73}, {"pgdn", 0, 6, 81},
    {"", 'C', 0, 77},   {"", 'D', 0, 75},                                             // Right, left.
    {"", 'H', 1, 71},   {"", 0, 7, 71},       {"", 'F', 4, 79},   {"", 0, 8, 79},     // Home, End.
    {"", 0, 2, 82},     {"", 0, 3, 83},       {"", 'Z', 0, 15},                       // Ins, Del, Shift+Tab.
    {"", 'P', 11, 59},  {"", 'Q', 12, 60},    {"", 'R', 13, 61},  {"", 'S', 14, 62},  // F1 to F4.
    {"", 0, 15, 63},    {"", 0, 17, 64},      {"", 0, 18, 65},    {"", 0, 19, 66},    // F5 to F8.
    {"", 0, 20, 67},    {"", 0, 21, 68},      {"", 0, 23, 133},   {"", 0, 24, 134},   // F9 to F12.
};

// Each letter stands at its scan code.
constexpr std::string_view kLettersByScanCode = "                QWERTYUIOP    ASDFGHJKL     ZXCVBNM";

constexpr double kLatestScriptedSecond = 1e6;

std::optional<Keystroke> AltLetter(uint8_t letter) {
  // The index is the scan code: 16 blanks precede Q, so Alt+Q gives 16. A typed blank would be
  // found at index 0, hence the test for it below.
  const size_t scan_code = kLettersByScanCode.find(static_cast<char>(UpperCase(letter)));
  if (letter == ' ' || scan_code == std::string_view::npos) return std::nullopt;
  return Keystroke{.scan_code = static_cast<uint8_t>(scan_code), .shift_state = kAltHeld};
}

// A terminal sends 1 plus its own bits: 2 for Alt, 4 for Ctrl.
uint8_t ShiftState(std::string_view modifiers) {
  // "7" gives 6, which is Alt and Ctrl; text that is no number counts as 1, no key held.
  const uint32_t bits = static_cast<uint32_t>(ParseInteger(modifiers).value_or(1)) - 1;
  return (bits & 2 ? kAltHeld : 0) | (bits & 4 ? kCtrlHeld : 0);
}

std::optional<Keystroke> NamedKey(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name == "space") return Keystroke{' '};
  if (name == "enter") return Keystroke{kEnter};
  if (name == "esc") return Keystroke{kEsc};
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.script_name == name) return Keystroke{.scan_code = key.scan_code};
  }
  const Key character = ToCodePage437(TakeCharacter(name));
  // Whatever is left behind the first character makes the name an unknown word.
  if (!name.empty()) return std::nullopt;
  return Keystroke{character};
}

std::optional<ScriptedKey> ParseScriptedKey(std::string_view word) {
  // Splits at the first '=', so "4==" is the key '=' at second 4.
  const size_t equals = word.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const auto seconds = ParseReal(word.substr(0, equals));
  const auto keystroke = NamedKey(word.substr(equals + 1));
  if (!seconds || *seconds < 0 || *seconds > kLatestScriptedSecond || !keystroke) return std::nullopt;
  return ScriptedKey{std::chrono::microseconds(std::llround(*seconds * 1e6)), *keystroke};
}

}  // namespace

// The sequence must not be empty. "[3;7~" has the arguments "3;7": number 3 is Del, scan code 83,
// and 7 its modifiers.
std::optional<Keystroke> DecodeEscapeSequence(std::string_view sequence) {
  if (sequence.size() == 1) return AltLetter(sequence.front());
  const std::string_view arguments = sequence.substr(1, sequence.size() - 2);
  const size_t semicolon = std::min(arguments.find(';'), arguments.size());
  const int number = ParseInteger(arguments.substr(0, semicolon)).value_or(0);
  for (const ExtendedKey& key : kExtendedKeys) {
    // Without the test for 0, "[~" would match the first row, which has no number.
    if (sequence.back() == '~' ? number != 0 && key.number == number : key.final_letter == sequence.back()) {
      return Keystroke{
          .scan_code = key.scan_code,
          .shift_state = ShiftState(arguments.substr(std::min(semicolon + 1, arguments.size())))};
    }
  }
  return std::nullopt;
}

std::optional<std::deque<ScriptedKey>> ParseKeyScript(std::string_view script) {
  std::deque<ScriptedKey> keys;
  while (!script.empty()) {
    const std::string_view word = script.substr(0, script.find_first_of(" \t\n"));
    script.remove_prefix(std::min(word.size() + 1, script.size()));
    // Repeated separators leave empty words.
    if (word.empty()) continue;
    const auto key = ParseScriptedKey(word);
    if (!key) return std::nullopt;
    keys.push_back(*key);
  }
  // Stable, so that keys of equal time stay in their written order.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return keys;
}
