/*
 * Checks the helpers that turn typed text and DOS bytes into values: numbers, code page 437 text,
 * terminal escape sequences and key scripts. The parsers answer with an optional, so malformed
 * input shows up as an empty result and not as a partial value.
 */
#include "platform/dos/text.h"

#include <gtest/gtest.h>

#include "platform/dos/key_codes.h"

TEST(ParseInteger, TakesDecimalAndDollarHexAsAWhole) {
  // The sign stands before the dollar; leading blanks pass, trailing ones do not. Hex may fill all
  // 32 bits, so $FFFFFFFF is -1, while decimal 2147483648 is out of range.
  const struct {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"8000", 8000}, {"  +12", 12},     {"-5", -5},   {"$1F40", 8000},    {"$ff", 255},
      {"-$10", -16},  {"$FFFFFFFF", -1}, {"", {}},     {"$", {}},          {"8000x", {}},
      {"12 ", {}},    {"--1", {}},       {"0x10", {}}, {"2147483648", {}}, {"-2147483648", INT32_MIN}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseInteger(text), value) << text;
}

TEST(ParseReal, TakesOnlyFiniteNumbers) {
  EXPECT_EQ(ParseReal("0.5"), 0.5);
  EXPECT_EQ(ParseReal(" -2E1"), -20.0);
  for (const char* text : {"", "ysex", "inf", "nan", "1e999", "1,5"}) EXPECT_FALSE(ParseReal(text)) << text;
}

TEST(FileText, ShowsControlBytesAsGlyphsAndKeepsEveryByteApart) {
  EXPECT_EQ(FileText(ByteBuffer{0x1B, '[', 0x0A, 0x84, 0xFE}), "←[◙ä■");
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text = FileText(ByteBuffer{static_cast<uint8_t>(byte)});
    std::string_view rest = text;
    // The round trip through UTF-8 fails as soon as two bytes share a glyph.
    EXPECT_EQ(ToCodePage437(TakeCharacter(rest)), byte);
  }
}

TEST(NameColumn, CountsCharactersAndKeepsABlank) {
  EXPECT_EQ(NameColumn("MÜLL", 6), "MÜLL  ");
  EXPECT_EQ(NameColumn("SIXSIX", 6), "SIXSIX ");
}

TEST(EscapeSequences, BecomeScanCodes) {
  const std::pair<const char*, int> cases[] = {{"[A", 72},  {"OB", 80},   {"[6~", 81}, {"[1;5C", 77},
                                               {"[3~", 83}, {"[20~", 67}, {"d", 32}};
  for (const auto& [sequence, scan_code] : cases) {
    EXPECT_EQ(DecodeEscapeSequence(sequence).value().scan_code, scan_code) << sequence;
  }
  EXPECT_EQ(DecodeEscapeSequence("[3;7~").value().shift_state, kCtrlHeld | kAltHeld);
  EXPECT_FALSE(DecodeEscapeSequence("[200~"));
}

TEST(KeyScript, IsSortedByTimeAndRefusedWhenMalformed) {
  // An entry splits at its first equals sign, so 4== is the key = at second 4. Sorting moves 2.5
  // to the front and keeps 4=q before 4==, as written.
  const auto keys = ParseKeyScript("4=q  2.5=space 4== 5=pgdn").value();
  ASSERT_EQ(keys.size(), 4);
  EXPECT_EQ(keys[0].time.count(), 2'500'000);
  EXPECT_EQ(keys[0].keystroke.character, ' ');
  EXPECT_EQ(keys[2].keystroke.character, '=');
  EXPECT_EQ(keys[3].keystroke.scan_code, 81);
  for (const char* script : {"q", "1=", "=q", "-1=q", "1=quit"})
    EXPECT_FALSE(ParseKeyScript(script)) << script;
}
