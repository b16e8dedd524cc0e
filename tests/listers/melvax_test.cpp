#include "tests/support/xmi_fixtures.h"

namespace {

using Melvax = ProgramTest;

const std::string kBanner = "Fernoks XMI TRACK Extractor v1.00\n";

ByteBuffer WithTimbres(uint8_t patch, size_t event_bytes = 3) {
  return Sequence(BigChunk("TIMB", {1, 0, patch, 0}) + BigChunk("EVNT", Noise(event_bytes)));
}

const ByteBuffer kBare = Sequence(BigChunk("EVNT", {0xFF, 0x2F, 0}));
const ByteBuffer kSongs = Xmi({WithTimbres(1), kBare, WithTimbres(3)});

}  // namespace

TEST_F(Melvax, WritesEachSequenceWithTimbresAsAFileOfItsOwn) {
  const ByteBuffer large = WithTimbres(3, 140001);
  std::filesystem::create_directory("in");
  Put("in/Überfall.v2.xmi", Xmi({WithTimbres(1), kBare, large}));
  Put("ÜBERFA03.XMI", {1});
  const Outcome run = Run({"melvax", "in/*"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kBanner + "IN/ÜBERFALL.V2.XMI: 1 (2) 3 \n");
  EXPECT_THAT(Files(), testing::UnorderedElementsAre("in", "Überfa01.xmi", "ÜBERFA03.XMI"));
  EXPECT_EQ(Get("Überfa01.xmi"), Xmi({WithTimbres(1)}));
  EXPECT_EQ(Get("ÜBERFA03.XMI"), Xmi({large}));
  EXPECT_THAT(Run({"spektal", "Überfa01"}).out,
              AllOf(HasSubstr("Tracks: 1 "), HasSubstr("(69 Byte gesamt)"), Not(HasSubstr("FEHLER"))));
}

TEST_F(Melvax, ChoosesByTheNumberSwitch) {
  const struct {
    const char* option;
    const char* line;
    size_t outputs;
  } cases[] = {{"-2", "(1) 2 (3) ", 1},
               {"/$3", "(1) (2) 3 ", 1},
               {"-0", "(1) (2) (3) ", 0},
               {"-x", "1 (2) 3 ", 2},
               {"-2x", "1 (2) 3 ", 2},
               {"-", "1 (2) 3 ", 2},
               {"-4", "Tracknummer ist zu hoch.", 0},
               {"-65537", "Tracknummer ist zu hoch.", 0},
               {"--1", "Tracknummer ist zu hoch.", 0},
               {"-$1000000a1", "Tracknummer ist zu hoch.", 0},
               {"-99999999999999999999", "Tracknummer ist zu hoch.", 0}};
  for (const auto& [option, line, outputs] : cases) {
    Clear();
    Put("a.xmi", kSongs);
    const Outcome run = Run({"melvax", "a", option});
    EXPECT_EQ(run.out, kBanner + "A.XMI: " + line + "\n") << option;
    EXPECT_EQ(run.exit_code, 0) << option;
    EXPECT_EQ(Files().size(), 1 + outputs) << option;
  }
}

TEST_F(Melvax, ReportsASourceThatItCannotSplit) {
  const auto cut = [](ByteBuffer file, size_t missing) {
    file.resize(file.size() - missing);
    return file;
  };
  const struct {
    ByteBuffer file;
    const char* line;
    int exit_code;
    size_t outputs;
  } cases[] = {
      {{}, "Dies ist kein XMI.", 2, 0},
      {cut(Xmi({}), 13), "Unerwartetes Ende des Headers.", 2, 0},
      {Xmi({kBare}), "XMI hat nur einen Track.", 0, 0},
      {Xmi({kBare, Noise(20)}), "(1) Dies ist kein gültiges XMI.", 2, 0},
      {Xmi({kBare, BigChunk("FORM", AsBytes("XMIDTIMB"), 7)}), "(1) Dies ist kein gültiges XMI.", 2, 0},
      {cut(kSongs, 20), "1 (2) Unerwartetes Ende des inneren Headers.", 2, 1},
      {cut(kSongs, 1), "1 (2) Unerwartetes Ende des Tracks.", 2, 1},
      {cut(Xmi({kBare, kBare}), 1), "(1) (2) Unerwartetes Ende des Tracks.", 2, 0}};
  for (const auto& [file, line, exit_code, outputs] : cases) {
    Clear();
    Put("a.xmi", file);
    const Outcome run = Run({"melvax", "a"});
    EXPECT_EQ(run.out, kBanner + "A.XMI: " + line + "\n");
    EXPECT_EQ(run.exit_code, exit_code) << line;
    EXPECT_EQ(Files().size(), 1 + outputs) << line;
  }
}

TEST_F(Melvax, GoesOnBehindASourceThatDoesNotOpen) {
  std::filesystem::create_symlink("nowhere", "a.xmi");
  std::filesystem::create_directory("b.xmi");
  Put("c.xmi", kSongs);
  const Outcome run = Run({"melvax", "-1"});
  EXPECT_EQ(run.out, kBanner + "A.XMI: konnte nicht geöffnet werden.\nC.XMI: 1 (2) (3) \n");
  EXPECT_EQ(run.exit_code, 2);
}

TEST_F(Melvax, OverwritesNeitherASourceNorWhatItHasJustWritten) {
  const ByteBuffer later = Xmi({WithTimbres(7), WithTimbres(8), WithTimbres(9)});
  Put("battle.xmi", kSongs);
  Put("BATTLE01.XMI", later);
  const Outcome run = Run({"melvax", "*"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, kBanner +
                         "BATTLE.XMI: (1) (2) 3 \n"
                         "FEHLER: battle01.xmi ist ein sourcefile und wird nicht überschrieben.\n"
                         "BATTLE01.XMI: (1) 2 (3) \n"
                         "FEHLER: BATTLE01.xmi ist ein sourcefile und wird nicht überschrieben.\n"
                         "FEHLER: BATTLE03.xmi wurde soeben extrahiert und wird nicht überschrieben.\n");
  EXPECT_EQ(Get("BATTLE01.XMI"), later);
  EXPECT_EQ(Get("battle03.xmi"), Xmi({WithTimbres(3)}));
}

TEST_F(Melvax, KeepsAHundredSequencesApart) {
  std::vector<ByteBuffer> sequences;
  for (uint8_t patch = 1; patch <= 101; ++patch) sequences.push_back(WithTimbres(patch));
  Put("battlemx.xmi", Xmi(sequences));
  EXPECT_EQ(Run({"melvax", "battlemx"}).exit_code, 0);
  const std::pair<const char*, uint8_t> outputs[] = {
      {"battle09.xmi", 9}, {"battle10.xmi", 10}, {"battle100.xmi", 100}, {"battle101.xmi", 101}};
  for (const auto& [name, number] : outputs) EXPECT_EQ(Get(name), Xmi({WithTimbres(number)})) << name;
}
