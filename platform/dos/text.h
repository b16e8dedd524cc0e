// Texts are UTF-8 everywhere in the programs; code page 437 exists only in files and at the console.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/bytes.h"

inline void AppendPiece(std::string& text, std::string_view piece) { text += piece; }
inline void AppendPiece(std::string& text, char piece) { text += piece; }

template <std::integral Number>
void AppendPiece(std::string& text, Number number) {
  std::array<char, 24> digits;
  text.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr);
}

// Joins texts, characters and whole numbers (in decimal; a uint8_t is a number).
template <class... Pieces>
std::string Concat(const Pieces&... pieces) {
  std::string text;
  (AppendPiece(text, pieces), ...);
  return text;
}

// Only the letters a to z change.
constexpr uint8_t UpperCase(uint8_t letter) {
  return letter >= 'a' && letter <= 'z' ? letter - 0x20 : letter;
}
std::string UpperCase(std::string_view text);

// The form in which names are compared: upper case, umlauts and accented letters included.
std::string FoldCase(std::string_view text);

// The name, filled up with blanks to `width` characters; one that fills the column keeps a blank behind it.
std::string NameColumn(std::string_view name, size_t width);
std::string RightAligned(int64_t number, size_t width);

// Characters taken from a file. Control bytes become the glyphs that a PC shows for them.
std::string FileText(Bytes characters);

// Takes the first character off a text that is not empty. A byte that is no UTF-8 is read as code page 437.
char32_t TakeCharacter(std::string_view& text);
void AppendUtf8(std::string& text, char32_t character);
char32_t FromCodePage437(uint8_t byte);
uint8_t ToCodePage437(char32_t character);

// Leading blanks, a sign, then decimal digits or "$" and hexadecimal digits, and nothing behind them.
std::optional<int32_t> ParseInteger(std::string_view text);
// Leading blanks, a sign and a finite decimal number such as "0.5" or "2E1", and nothing behind it.
std::optional<double> ParseReal(std::string_view text);
