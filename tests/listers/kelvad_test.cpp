#include "tests/support/program_test.h"

namespace {

using Kelvad = ProgramTest;

const ByteBuffer kEndMark = {0xFF, 0xFF};
const ByteBuffer kShortTimbre = {3, 0, 0xAB};

ByteBuffer Entry(uint16_t number, uint32_t offset) { return ByteWriter().Le16(number).Le32(offset).Done(); }

}  // namespace

TEST_F(Kelvad, ListsNumbersSizesAndData) {
  Put("a.ad", Entry(0, 14) + Entry(0x105, 17) + kEndMark + kShortTimbre + ByteBuffer{20} + ByteBuffer(19));
  const std::string full_row = "14 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \n\n";
  const struct {
    Words command;
    std::string out;
  } cases[] = {
      {{"kelvad", "a"}, "0\n261\n65535\n"},
      {{"kelvad", "-hex", "a"}, "0000\n0105\nFFFF\n"},
      {{"kelvad", "a", "/GETS"}, "    0  (3)\n  261  (20)\n65535\n"},
      {{"kelvad", "a", "-gets", "-hex"}, "0000   (0003)\n0105   (0014)\nFFFF\n"},
      {{"kelvad", "a", "-gets", "-getall"}, "    0 (3)   03 00 AB \n  261 (20)   " + full_row + "65535\n"},
      {{"kelvad", "a", "-getall", "-hex"},
       "0000  (0003)   03 00 AB \n0105  (0014)   " + full_row + "FFFF\n"}};
  for (const auto& [command, out] : cases) {
    const Outcome run = Run(command);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST_F(Kelvad, FailsOnAMissingBankOrADamagedDirectory) {
  const Outcome missing = Run({"kelvad", "-hex"});
  EXPECT_EQ(missing.out, "FEHLER: Instrumentendatei nicht gefunden.");
  EXPECT_EQ(missing.exit_code, 1);

  const std::string no_end_mark = "FEHLER: Unerwartetes Ende der Instrumentenliste.\n";
  const std::pair<ByteBuffer, std::string> cases[] = {
      {{}, no_end_mark},
      {{7, 0, 8}, no_end_mark},
      {Entry(7, 6) + ByteBuffer{8, 0, 6, 0, 0, 0, 0xFF, 0xFF}, "7\n" + no_end_mark}};
  for (const auto& [bank, out] : cases) {
    Put("a.ad", bank);
    const Outcome run = Run({"kelvad", "a"});
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.exit_code, 2);
  }
}

TEST_F(Kelvad, OnlyTheSwitchesThatReadTimbresFailOnADamagedOne) {
  const std::string outside = " liegt ausserhalb der Datei.\n";
  const ByteBuffer directory = Entry(7, 14) + Entry(8, 17) + kEndMark;
  const struct {
    ByteBuffer bank;
    Words switches;
    std::string out;
    int exit_code;
  } cases[] = {{directory + kShortTimbre + ByteBuffer{4, 0, 0}, {}, "7\n8\n65535\n", 0},
               {directory + kShortTimbre + ByteBuffer{4, 0, 0}, {"-hex"}, "0007\n0008\nFFFF\n", 0},
               {directory + kShortTimbre + ByteBuffer{4, 0, 0},
                {"-gets"},
                "    7  (3)\nFEHLER: Instrument 8" + outside,
                2},
               {directory + kShortTimbre + ByteBuffer{4},
                {"-getall", "-hex"},
                "0007  (0003)   03 00 AB \nFEHLER: Instrument 0008" + outside,
                2},
               {Entry(7, 0xFFFFFFFF) + kEndMark, {}, "7\n65535\n", 0},
               {Entry(7, 0xFFFFFFFF) + kEndMark, {"-getall"}, "FEHLER: Instrument 7" + outside, 2}};
  for (const auto& [bank, switches, out, exit_code] : cases) {
    Put("a.ad", bank);
    Words command = {"kelvad", "a"};
    command.insert(command.end(), switches.begin(), switches.end());
    const Outcome run = Run(command);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.exit_code, exit_code) << out;
  }
}
