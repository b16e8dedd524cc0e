#include "platform/dos/text.h"
#include "tests/support/wav_fixtures.h"

using Brisel = ProgramTest;
using ListerFrame = ProgramTest;

TEST_F(Brisel, ListsEveryChunk) {
  Put("a.wav",
      Riff(Chunk("big ", ByteBuffer(300)) + Chunk("LIST", ByteBuffer(33, 0xAB)) + ByteBuffer{0} +
           FormatChunk(22050, 16, 2) + Chunk("big\x1B", ByteBuffer(256)) + Chunk("data", ByteBuffer(4))));
  const Outcome run = Run({"brisel", "a"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, R"(Fernoks WAV HEADER Lister v1.02
------->> A.WAV <<-------
 ■ RIFF-HEADER (8 Byte):
    RIFF 654 (0000028Eh)
    WAVE
    LIST 33 (00000021h)
        ABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABAB
        AB
    fmt  16 (00000010h)
    Format: nicht komprimiert (0001h)
    Kanäle: 2, stereo (0002h)
    Sampling Rate: 22050Hz (00005622h)
    Bytes/s: 88200 (00015888h)
    Bytes/Sample: 4 (0004h)
    Bit/Sample: 16 (0010h)
    big← 256 (00000100h)
    data 4 (00000004h)
------->> A.WAV <<------- (662 Byte gesamt)

)");
}

TEST_F(Brisel, ReportsWhatIsWrongWithAFile) {
  const struct {
    size_t size;
    const char* fault;
  } cases[] = {{145, nullptr},
               {146, "WAV ist zu lang. Soll: 144 (00000090h)"},
               {112, nullptr},
               {111, "Unerwartetes Ende des WAV. Soll: 144 (00000090h)"},
               {40, "Unerwartetes Ende des WAV. Kein data Chunk."},
               {30, "Ungültiger Wert - Kein WAV."},
               {0, "Ungültiger Wert - Kein WAV."}};
  for (const auto& [size, fault] : cases) {
    ByteBuffer file = Wav(ByteBuffer(100));
    file.resize(size);
    Put("a.wav", file);
    const std::string out = Run({"brisel", "a.wav"}).out;
    if (fault) {
      EXPECT_THAT(out, HasSubstr(std::string(" ■ FEHLER:\n    ") + fault + "\n---")) << size;
    } else {
      EXPECT_THAT(out, Not(HasSubstr("FEHLER"))) << size;
    }
  }
}

TEST_F(ListerFrame, FindsItsSources) {
  for (const char* name : {"a.wav", "B.WAV", "c.txt", "sub/d.wav", "dir.wav/x"}) Put(name, Wav({}));
  const std::pair<Words, std::string> cases[] = {
      {{"brisel", "*"}, "A.WAV B.WAV "},
      {{"brisel", "B.WAV", "a.wav", "c.txt", "sub"}, "A.WAV B.WAV "},
      {{"brisel", "-x", "SUB\\*"}, "SUB\\D.WAV "},
      {{"brisel", "./b"}, "./B.WAV "},
  };
  for (const auto& [command, expected] : cases) {
    std::istringstream lines(Run(command).out);
    std::string listed;
    for (std::string line; std::getline(lines, line);) {
      if (line.ends_with("<<-------")) listed += line.substr(10, line.size() - 19);
    }
    EXPECT_EQ(listed, expected) << command[1];
  }
}

TEST_F(ListerFrame, AnswersCommandLinesWithoutASource) {
  const struct {
    Words command;
    const char* text;
    int exit_code;
  } cases[] = {{{"brisel"}, "VERWENDUNG:\n", 0},
               {{"brisel", "s?ng"}, "VERWENDUNG:\n", 0},
               {{"brisel", "none"}, "FEHLER: sourcefile nicht gefunden.\n", 1},
               {{"brisel", "-debuginit"},
                "Vorkin v1.22\nFernoks WAV HEADER Lister v1.02\nFEHLER: sourcefile nicht angegeben.\n",
                1}};
  for (const auto& [command, text, exit_code] : cases) {
    const Outcome run = Run(command);
    EXPECT_THAT(run.out, HasSubstr(text));
    EXPECT_EQ(run.exit_code, exit_code);
  }
}

TEST_F(ListerFrame, WritesCodePage437OnRequest) {
  Put("a.wav", AsBytes("\n\x01\x84\xFFxxxxWAVE"));
  const std::string code_page_437 = " \xFE RIFF-HEADER (8 Byte):\r\n    \n\x01\x84\xFF ";
  const std::string utf_8 = " ■ RIFF-HEADER (8 Byte):\n    ◙☺ä\u00A0 ";
  // The refusal offers the spellings of the first two rows.
  const struct {
    const char* value;
    std::string text;
  } cases[] = {{"cp437", code_page_437}, {"UTF-8", utf_8}, {"CP437", code_page_437},
               {"utf-8", utf_8},         {"Utf-8", utf_8}, {"", utf_8},
               {"latin1", ""},           {"utf8", ""},     {" utf-8", ""}};
  for (const auto& [value, text] : cases) {
    const Outcome run = Run({"brisel", "a"}, {.environment = {{"FERNOKS_TEXT", value}}});
    if (text.empty()) {
      EXPECT_EQ(run.exit_code, 1) << value;
      EXPECT_THAT(run.err,
                  StartsWith(Concat("FERNOKS_TEXT=", value, " ist nicht verwendbar: Erlaubt sind nur ",
                                    cases[1].value, " und ", cases[0].value, ".")));
    } else {
      EXPECT_THAT(run.out, HasSubstr(text)) << value;
      EXPECT_EQ(run.exit_code, 0) << value;
    }
  }
}
