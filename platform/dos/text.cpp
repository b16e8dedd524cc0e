/*
 * Converts between UTF-8, single characters and code page 437, and parses numbers. Whatever walks
 * through a text does so with `TakeCharacter`, which shortens the view it is given by at least one
 * byte and so brings such loops to an end. `AppendUtf8` is its counterpart for building texts.
 * Both parsers take the sign off first and leave the digits to `ParseWhole`, which refuses a text
 * that it cannot use up entirely.
 */
#include "platform/dos/text.h"

#include <cmath>

namespace {

constexpr std::u32string_view kControlGlyphs = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char32_t kDeleteGlyph = U'⌂';
constexpr std::u32string_view kUpperHalf =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(kControlGlyphs.size() == 32 && kUpperHalf.size() == 128);

constexpr uint8_t kDelete = 0x7F;

bool IsContinuation(char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence that `text` begins with, or 0 when it begins with none.
size_t SequenceLength(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text.front());
  if (lead < 0x80) return 1;
  // C0 and C1 could begin only overlong forms of ASCII, and leads above F4 would lie beyond
  // U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (text.size() < length) return 0;
  return std::all_of(text.begin() + 1, text.begin() + length, IsContinuation) ? length : 0;
}

// Takes leading blanks and a sign off the text, and tells whether the sign was a minus.
bool TakeSign(std::string_view& text) {
  // A text of nothing but blanks gives `npos`, which the minimum turns into its size, so that it
  // becomes empty.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

template <class Number, class Form>
std::optional<Number> ParseWhole(std::string_view text, Form form) {
  Number number{};
  const char* const end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, number, form);
  // For a floating-point number `from_chars` takes a minus itself. The sign is already gone by
  // now, so "--5" has to be refused here.
  if (result.ec != std::errc() || result.ptr != end || text.starts_with('-')) return std::nullopt;
  return number;
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& letter : upper) letter = static_cast<char>(UpperCase(static_cast<uint8_t>(letter)));
  return upper;
}

std::string FoldCase(std::string_view text) {
  std::string folded;
  while (!text.empty()) {
    const char32_t letter = TakeCharacter(text);
    // The accented capitals lie 0x20 below their small letters, as in ASCII: é is E9h and É is
    // C9h. The division sign sits among them but is no letter.
    const bool lower =
        (letter >= 'a' && letter <= 'z') || (letter >= U'à' && letter <= U'þ' && letter != U'÷');
    AppendUtf8(folded, lower ? letter - 0x20 : letter);
  }
  return folded;
}

std::string NameColumn(std::string_view name, size_t width) {
  size_t length = 0;
  // Counts characters, not bytes: "Grün" has five bytes but four characters, and gets four blanks
  // in a column of eight.
  for (std::string_view rest = name; !rest.empty(); TakeCharacter(rest)) ++length;
  return std::string(name).append(length < width ? width - length : 1, ' ');
}

std::string RightAligned(int64_t number, size_t width) {
  std::string text = Concat(number);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string FileText(Bytes characters) {
  std::string text;
  // The glyph of a zero is a blank, from which the console could not get the byte back.
  for (const uint8_t byte : characters) AppendUtf8(text, byte == 0 ? 0 : FromCodePage437(byte));
  return text;
}

char32_t TakeCharacter(std::string_view& text) {
  const auto lead = static_cast<uint8_t>(text.front());
  const size_t length = SequenceLength(text);
  // The mask strips the length mark from the lead byte. For é, the bytes C3 A9, it is 7Fh >> 2 =
  // 1Fh and leaves 3; then 3 << 6 | 29h makes E9h. A byte that begins no sequence is translated
  // alone, and one byte is removed.
  char32_t character = length == 0 ? FromCodePage437(lead) : length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) character = character << 6 | (text[i] & 0x3F);
  text.remove_prefix(std::max<size_t>(length, 1));
  return character;
}

void AppendUtf8(std::string& text, char32_t character) {
  constexpr std::array<uint8_t, 4> kLeadMarks = {0x00, 0xC0, 0xE0, 0xF0};
  // Each limit passed adds one byte. U+20AC passes two, so its lead is E0h | 2 = E2h, and the loop
  // adds 82h and ACh, the higher bits first.
  const int following = (character >= 0x80) + (character >= 0x800) + (character >= 0x10000);
  text += static_cast<char>(kLeadMarks[following] | character >> 6 * following);
  for (int i = following - 1; i >= 0; --i) text += static_cast<char>(0x80 | ((character >> 6 * i) & 0x3F));
}

char32_t FromCodePage437(uint8_t byte) {
  if (byte < kControlGlyphs.size()) return kControlGlyphs[byte];
  if (byte == kDelete) return kDeleteGlyph;
  return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

uint8_t ToCodePage437(char32_t character) {
  // This has to come before the search of the control glyphs: their first is a blank, which would
  // otherwise turn into byte 0 instead of 20h.
  if (character < 0x80) return character;
  if (character == kDeleteGlyph) return kDelete;
  if (const size_t index = kUpperHalf.find(character); index != std::u32string_view::npos) {
    return 0x80 + index;
  }
  if (const size_t index = kControlGlyphs.find(character); index != std::u32string_view::npos) return index;
  return '?';
}

std::optional<int32_t> ParseInteger(std::string_view text) {
  const bool negative = TakeSign(text);
  const bool hexadecimal = text.starts_with('$');
  const auto magnitude = ParseWhole<uint32_t>(text.substr(hexadecimal ? 1 : 0), hexadecimal ? 16 : 10);
  if (!magnitude) return std::nullopt;
  // In 64 bits the magnitude 2147483648 can be negated, so the smallest integer passes the range
  // check while its positive twin fails.
  const int64_t value = negative ? -int64_t{*magnitude} : int64_t{*magnitude};
  // Eight hexadecimal digits spell all 32 bits, the sign among them.
  if (!hexadecimal && (value < INT32_MIN || value > INT32_MAX)) return std::nullopt;
  // "$FFFFFFFF" becomes -1 here, whereas the decimal 4294967295 has been refused above.
  return static_cast<int32_t>(value);
}

std::optional<double> ParseReal(std::string_view text) {
  const bool negative = TakeSign(text);
  const auto magnitude = ParseWhole<double>(text, std::chars_format::general);
  // `from_chars` also reads "inf" and "nan", which are not wanted as numbers.
  if (!magnitude || !std::isfinite(*magnitude)) return std::nullopt;
  return negative ? -*magnitude : *magnitude;
}
