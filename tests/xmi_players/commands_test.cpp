// The XMI players' command lines, messages and file commands.
#include "platform/pc/machine.h"
#include "tests/support/player_test.h"
#include "tests/support/xmi_music.h"
#include "xmi_players/time_limit.h"

namespace {

const ByteBuffer kPiece = Piece(Tune(69, 120), {0});
// The file has 74 bytes, the size that the directory players print: 22 for the directory form, 12
// for the catalogue's head and 40 for the sequence.
const ByteBuffer kXmi = Xmi({kPiece});
const ByteBuffer kBank = TimbreBank({{0, SineTimbre()}});

// Starts with one piece and an .ad bank of the same name. There is no .mt bank, so tests that need
// Rondak to play add one.
class XmiPlayers : public PlayerTest {
 protected:
  XmiPlayers() {
    Put("a.xmi", kXmi);
    Put("a.ad", kBank);
  }

  // What follows the banner.
  std::string Body(const Words& command, const std::string& keys, RunOptions options = {}) const {
    // The options are a copy, so the keys do not reach the caller's set, which some tests use for
    // several runs.
    options.environment["FERNOKS_KEYS"] = keys;
    const std::string out = Run(command, options).out;
    // If there is no line break, npos + 1 is 0 and the whole output is kept, so a comparison that
    // fails shows it.
    return out.substr(out.find('\n') + 1);
  }
};

}  // namespace

TEST_F(XmiPlayers, ReportErrorsByNumber) {
  Put("empty.bin", {});
  Put("speaker.adv", DriverFile("speaker"));
  // With its 21 bytes of text the driver has 65556 bytes, more than the 65536 of one segment.
  Put("large.adv", DriverFile("MT-32") + ByteBuffer(65535));
  // A bank that has nothing for the FM chip, and a piece of two sequences, which the other loader reads.
  Put("unfit.ad", TimbreBank({{0, ByteBuffer(10)}, {1, ByteBuffer(13)}}));
  // The extension is not .xmi, which keeps this file out of the directory walks below; their
  // expected output names A.XMI alone.
  Put("two.x", Xmi({kPiece, kPiece}));
  // An exit status keeps the low 8 bits of the error number: 1010 - 768 = 242 and 1000 - 768 =
  // 232. In a walk, fault 1010 concerns one file and the program still ends with 0, whereas 1000
  // ends it with 232. For -ZEIT, 21474837 seconds would be 2147483700 hundredths, beyond the
  // largest signed 32-bit number, 2147483647.
  const struct {
    Words command;
    const char* last_words;
    int exit_code;
    std::map<std::string, std::string> environment = {};
  } cases[] = {
      {{"glokar", "-nomus"}, "Fehler 0:\n", 0},
      {{"glokar", "b"}, " -> .xmi\nFehler 200: Xmi Datei nicht gefunden.\n", 200},
      {{"harvex", "a"}, "Fehler 205: Xmi-AD Datei nicht gefunden.\n", 205},
      {{"tambrel", "empty.bin"}, "Fehler 220: Datei nicht im Xmi-Format.\n", 220},
      {{"glokar", "a", "empty.bin"}, "Fehler 1010: Fehler in der Xmi-AD Datei.\n", 242},
      {{"glokar", "a", "unfit"}, "Fehler 1010: Fehler in der Xmi-AD Datei.\n", 242},
      {{"glokar", "two.x", "unfit"}, "Track 1 von 2\nFehler 1010: Fehler in der Xmi-AD Datei.\n", 242},
      {{"glokar", "a", "-t"}, "Fehler 100: ADV-Treiber nicht gefunden.\n", 100},
      {{"glokar", "a", "-tempty.bin"}, "Fehler 120: Ungültiger Treiber.\n", 120},
      {{"glokar", "a", "-tspeaker.adv"}, "Fehler 1000: Hardware wurde nicht erkannt.\n", 232},
      {{"glokar", "a", "-m_p$240"}, "Fehler 1000: Hardware wurde nicht erkannt.\n", 232},
      {{"harvex", "a", "a.ad", "-m_p$300"}, "Fehler 1000: Hardware wurde nicht erkannt.\n", 232},
      {{"lauvix", "-nomus"}, "(h für Hilfe)\n FEHLER #  0 =", 0},
      {{"rondak", "-nomus"}, "(h für Hilfe)\n FEHLER #  0 =\n", 0},
      {{"lauvix", "-tlarge"}, " FEHLER #120 = Ungültiger Treiber.", 120},
      {{"lauvix", "-long"},
       "A.XMI         74 FEHLER #1000 = Hardware wurde nicht erkannt.",
       232,
       {{"BLASTER", "I5 D1"}}},
      {{"lauvix", "-adunfit"}, "A.XMI         74 FEHLER #1010 = Fehler in der Xmi-AD Datei.\n\n", 0},
      {{"lauvix"}, "Die Umgebungsvariable COMPSEC muss gesetzt sein.", 1, {{"COMSPEC", ""}}},
      {{"lauvix", "-zeit"}, "Der -ZEIT Parameter ist fehlerhaft.", 1},
      {{"lauvix", "-ZEIT21474837"}, "Der -ZEIT Parameter ist fehlerhaft.", 1},
      {{"lauvix", "-adb"}, "Die Instrumentedatei konnte nicht gefunden werden.", 1},
      {{"rondak"}, "Die Instrumentedatei (*.MT) konnte nicht gefunden werden.\n", 2},
      {{"lauvix", "-long", "-eb"}, "Hilfe)\nA.XMI         74 skipped.\n", 0},
      {{"lauvix", "-long", "-adempty.bin"},
       "Hilfe)\nA.XMI         74 FEHLER #1010 = Fehler in der Xmi-AD Datei.\n\n",
       0},
      {{"harvex"}, "(Default 100%)\n<ESC> beendet Harvex\n", 0, {{"FERNOKS_AUDIO", "/no/where"}}},
      {{"rondak", "/?"}, "geht zu nächstem\n      q - Quit(Rondak beenden)", 0},
  };
  for (const auto& row : cases) {
    const Outcome run = Run(row.command, {.environment = row.environment});
    EXPECT_THAT(run.out, EndsWith(row.last_words));
    EXPECT_EQ(run.exit_code, row.exit_code) << row.last_words;
  }
}

TEST_F(XmiPlayers, WithoutASoundDeviceOnlyAMidiPortPlays) {
  // The empty FERNOKS_AUDIO replaces the "none" that programs get by default, and SDL has no
  // driver called "nothing", so opening a device fails. Escape on standard input ends the runs
  // that do play.
  const RunOptions options = {
      .input = "\x1B",
      .environment = {
          {"FERNOKS_AUDIO", ""}, {"SDL_AUDIODRIVER", "nothing"}, {"FERNOKS_MIDI", Outside("midi")}}};
  // A walk ends at the first file, since the card will not answer for the next one either.
  Put("b.xmi", kXmi);
  // Without an .MT file Rondak would end with code 2 before it tried to play; an empty one is
  // enough here.
  Put("a.mt", {});
  RunOptions without_port = options;
  // Rondak plays through the MIDI port, so it fails like the others once the port is gone.
  without_port.environment.erase("FERNOKS_MIDI");
  const struct {
    Words command;
    const RunOptions& options;
    const char* last_words;
  } cases[] = {
      {{"glokar", "a"}, options, "Fehler 1000: Hardware wurde nicht erkannt.\n"},
      {{"tambrel", "a"}, options, "Fehler 1000: Hardware wurde nicht erkannt.\n"},
      {{"lauvix"}, options, "Hilfe)\nA.XMI         74 FEHLER #1000 = Hardware wurde nicht erkannt."},
      {{"rondak", "-long"},
       without_port,
       "Hilfe)\nA.XMI         74 FEHLER #1000 = Hardware wurde nicht erkannt.\n"},
  };
  for (const auto& row : cases) {
    const Outcome run = Run(row.command, row.options);
    EXPECT_THAT(run.out, EndsWith(row.last_words));
    EXPECT_EQ(run.exit_code, 232) << row.last_words;
    EXPECT_THAT(run.err, HasSubstr("FERNOKS_AUDIO"));
  }
  // These two need no sound device, so the same options give a normal end and no complaint.
  for (const Words& command : {Words{"harvex", "a", "a.ad"}, Words{"rondak"}}) {
    const Outcome run = Run(command, options);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_THAT(run.err, IsEmpty());
  }
}

TEST_F(XmiPlayers, FindTheirFilesByNameOrWildcard) {
  Put("b.xmi", kXmi);
  Put("d/other.xmi", kXmi);
  Put("d/other.ad", kBank);
  Put("README", {});
  // A name found by search or wildcard is shown in capitals, one given in full as it was typed.
  // Both kinds of slash work, and of several names the first .xmi file is played.
  const std::pair<Words, const char*> cases[] = {
      {{"glokar", "-debuginit"}, "Lyrafix v1.17d\nFernoks Glokar v1.16 - Lyrafix v1.17d -> A.XMI\n"},
      {{"glokar", "d/o*", "-x", "d\\*"}, " -> OTHER.XMI\n"},
      {{"glokar", "a.xmi", "b.xmi"}, " -> a.xmi\n"},
      {{"glokar", "README", "a.ad", "a.xmi", "b.xmi", "d"}, " -> a.xmi\n"},
  };
  for (const auto& [command, out] : cases) EXPECT_THAT(Run(command, {.input = "\x1B"}).out, EndsWith(out));
}

TEST_F(XmiPlayers, OpenAShellAndSayWhereTheyAre) {
  Put("a.mt", {});
  // The command interpreter is a script that prints one word, which marks each visit to the shell
  // in the output.
  const RunOptions options = {.environment = {{"COMSPEC", Shell("echo shell")}}};
  // Glokar prints its title line again after each shell. Body has cut off the first title, so what
  // remains starts with "shell".
  const std::string visit = "shell\nFernoks Glokar v1.16 - Lyrafix v1.17d -> a.xmi\n";
  EXPECT_EQ(Body({"glokar", "a", "-s"}, "1=S 2=up 3=esc", options), visit + visit);
  EXPECT_EQ(Body({"lauvix"}, "0.5=s", options),
            "A.XMI         74\nshell\nFernoks Lauvix v1.08 - Lyrafix v1.17d -> A.XMI\n");
  // Unlike Lauvix, Rondak does not repeat its title after the shell.
  EXPECT_EQ(Body({"rondak"}, "0.5=s", options), "A.XMI         74\nshell\n");
}

TEST_F(XmiPlayers, TheWalkShowsTracksInfoAndModes) {
  Put("b.xmi", AsBytes("text"));
  // The first sequence takes 8 + 4 + 110 + 12 = 134 bytes, of which 110 are the list of 50
  // timbres. With 34 bytes in front and 40 for the second sequence the file has 208.
  Put("c.xmi", Xmi({Piece(Delay(99), std::vector<uint16_t>(50, 0x7F23)), kPiece}));
  // Fixes the file's date, which the info line prints without leading zeros: 5.3.1995 and 9:5:6.
  ASSERT_EQ(Run({"touch", "-d", "1995-03-05 09:05:06", "c.xmi"}).exit_code, 0);
  std::string timbres;
  // The count is printed as 32 00, which is 50, but just the first 40 numbers follow, low byte
  // first: 0x7F23 becomes 23 7F.
  for (int i = 0; i < 40; ++i) timbres += " 23 7F";
  // The first + finds the volume at 100 and prints nothing; - then gives 99 and the second + gives
  // 100.
  EXPECT_EQ(Body({"lauvix", "-EB.xmi", "-info"}, "0.1=+ 0.2=- 0.3=+ 0.4=l 0.5=space 0.6=space"),
            R"(A.XMI         74 skipped.
B.XMI         4 FEHLER #220 = Datei nicht im Xmi-Format.

C.XMI         208
FILEINFO: C.XMI         208  5.3.1995  9:5:6
XDIRINFO: 02 00 )"
            "\nXMIDTIMB: 32 00" +
                timbres + R"(
       C.XMI hat mehrere Tracks: Track 1 von 2 Neues Volumen: 99
 Neues Volumen: 100

  Loop-Modus an.

       C.XMI hat mehrere Tracks: Track 2 von 2
)");
}

TEST_F(XmiPlayers, CopyAndDeleteHarmNothingElse) {
  Put("b.xmi", kXmi);
  Put("c.xmi", kXmi);
  std::filesystem::create_directory("out");
  // Removing a file asks for write permission on its directory, not on the file, so a plain
  // removal of a.xmi would succeed. The refusal expected below has to come from the program.
  std::filesystem::permissions("a.xmi", std::filesystem::perms::owner_read);
  // The copy moves on to B.XMI, so the first x asks about that file. There y does not count as a
  // yes; j does, and deletes C.XMI.
  EXPECT_EQ(
      Body({"lauvix", "out"}, "0.1=c 0.2=x 0.3=y 0.4=n 0.5=x 0.6=j"),
      "A.XMI         74\nB.XMI         74 Sicher löschen? nein.\nC.XMI         74 Sicher löschen? ja.\n");
  EXPECT_EQ(Get("out/a.xmi"), kXmi);
  // Deleting the read-only A.XMI fails, and so does copying B.XMI to the current directory, which
  // is onto itself.
  EXPECT_EQ(Body({"lauvix", "."}, "0.1=x 0.2=j 0.3=c"),
            "A.XMI         74 Sicher löschen? ja. -> Disk Error! \nB.XMI         74 -> Disk Error! \n");
  EXPECT_EQ(Get("b.xmi"), kXmi);
  // The exact list also shows that the failed operations left no extra files.
  EXPECT_THAT(Files(), ElementsAre("a.ad", "a.xmi", "b.xmi", "out"));

  // The trace would take the copy's place as the program ends.
  std::filesystem::create_directory("traced");
  EXPECT_THAT(Body({"lauvix", "traced"}, "0.1=c", {.environment = {{"FERNOKS_TRACE", "traced/A.XMI"}}}),
              StartsWith("A.XMI         74 -> Disk Error! \n"));
  // The copy above arrived as a.xmi and the trace is named in capitals, so the clash has to be
  // seen regardless of case. The one file here is the trace, as the next check confirms.
  EXPECT_THAT(Files("traced"), ElementsAre("A.XMI"));
  EXPECT_NE(Get("traced/A.XMI"), kXmi);
}

TEST(TimeLimit, OutlastsMidnight) {
  using namespace std::chrono_literals;
  Machine machine;
  // 20 ticks are about 1.1 s, so the counter starts again from 0 during the 5 s limit. It must be
  // set before StartCounting, which counts from the present moment.
  machine.memory.WriteLong(kBiosTickCounter, kBiosTicksPerDay - 20);
  TimeLimit limit(machine.bios);
  // The limit is in hundredths of a second: 500 has not run out at 4.8 s but has at 5.2 s.
  limit.Set(500);
  limit.StartCounting();
  machine.Pass(4800ms);
  EXPECT_FALSE(limit.HasRunOut());
  machine.Pass(400ms);
  EXPECT_TRUE(limit.HasRunOut());
}
