// Which runs of the players leave a recording: those that have begun to play, and no others.
#include <filesystem>

#include "tests/cmf/cmf_fixtures.h"
#include "tests/support/player_test.h"
#include "tests/support/voc_fixtures.h"
#include "tests/support/wav_fixtures.h"
#include "tests/support/xmi_music.h"

namespace {

const ByteBuffer kEarlierTake = Wav(Tone(300, 8000, 800));

// One note of half a second, at 50 ticks a second.
ByteBuffer OneNoteMidi() {
  const ByteBuffer events = {0, 0xC0, 73, 0, 0x90, 69, 127, 25, 0x90, 69, 0, 0, 0xFF, 0x2F, 0};
  return ByteWriter().Text("MThd").Be32(6).Be16(1).Be16(1).Be16(25).Done() +
         ByteWriter().Text("MTrk").Be32(events.size()).Done() + events;
}

class RecordingRule : public PlayerTest {
 protected:
  RecordingRule() {
    Put("a.wav", Wav(Tone(500, 8000, 4000)));
    Put("a.voc", Voc(VocSound(Tone(500, 10000, 5000))));
    Put("n", Tone(500, 11025, 5000));
    Put("a.xmi", Xmi({Piece(Tune(69, 60))}));
    Put("a.ad", TimbreBank({{0, SineTimbre()}}));
    Put("a.mt", {});
    Put("a.cmf", Cmf(OneNote(69, 50)));
    Put("a.mid", OneNoteMidi());
  }

  // What the directory holds that is not a whole file.
  static Words Scrap(const std::string& directory) {
    Words scrap = Files(directory);
    std::erase_if(scrap, [](const std::string& name) { return !name.starts_with(".fernoks"); });
    return scrap;
  }
};

// A file that the player would play is no place for the recording: a single file is refused before it
// plays, and a walk passes over it.
TEST_F(RecordingRule, OnlyARunThatHasBegunToPlayReplacesTheEarlierTake) {
  enum Take { Stays, Replaced, Refused, PassedOver };
  const struct {
    Words command;
    Take take;
    std::string name = "";  // The file that FERNOKS_AUDIO names, if not one outside the directory.
    std::map<std::string, std::string> environment = {};
  } cases[] = {
      {{"zirpon", "typo"}, Stays},
      {{"zirpon", "a", "-s_d3"}, Stays},
      {{"zirpon", "a"}, Refused, "a.wav"},
      {{"zirpon", "a"}, Replaced},
      {{"welmar", "-mtypo"}, Stays},
      {{"welmar", "-etypo"}, Stays},
      {{"welmar", "-o"}, Replaced, "rec.wav"},
      {{"tolvan", "-mtypo"}, Stays},
      {{"tolvan", "-o", "-s_d3"}, Stays},
      {{"tolvan", "-o"}, Replaced, "rec.voc"},
      {{"glokar", "typo"}, Stays},
      {{"glokar", "a", "nobank"}, Stays},
      {{"glokar", "a"}, Refused, "a.xmi"},
      {{"glokar", "a"}, Refused, "a.ad"},
      {{"glokar", "a"}, Replaced},
      {{"harvex", "typo"}, Stays},
      {{"harvex", "a"}, Refused, "a.mt"},
      {{"harvex", "a"}, Replaced},
      {{"tambrel", "typo"}, Stays},
      {{"tambrel", "a"}, Stays, "", {{"FERNOKS_SOUNDFONT", "missing.sf2"}}},
      {{"tambrel", "a"}, Refused, "a.ad"},
      {{"tambrel", "a"}, Replaced},
      {{"lauvix", "-adnobank"}, Stays},
      {{"lauvix", "-zeit-5"}, Stays},
      {{"lauvix", "-long"}, Replaced, "b.xmi"},
      {{"rondak", "-etypo"}, Stays},
      {{"rondak"}, Refused, "a.mt"},
      {{"rondak"}, Replaced},
      {{"kazomir", "typo"}, Stays},
      {{"kazomir", "a"}, Refused, "a.cmf"},
      {{"kazomir", "a"}, Replaced},
      {{"kazomir111", "typo"}, Stays},
      {{"kazomir111", "a"}, Replaced},
      {{"flotrin", ".", "typo"}, Stays},
      {{"flotrin"}, Replaced, "0.cmf"},
      {{"flotrin123", ".", "typo"}, Stays},
      {{"flotrin123"}, Replaced},
      {{"orgalin", "typo"}, Stays},
      {{"orgalin", "a"}, Stays, "", {{"FERNOKS_SOUNDFONT", "missing.sf2"}}},
      {{"orgalin", "a"}, PassedOver, "a.mid"},
      {{"orgalin", "a"}, Replaced},
      {{"piepril", "n", "-s1"}, Stays},
      {{"piepril", "n"}, Refused, "n"},
      {{"piepril", "n"}, Replaced},
      {{"piepril14", "n", "-s1"}, Stays},
      {{"piepril14", "n"}, Replaced},
      {{"piepril13", "n", "1"}, Stays},
      {{"piepril13", "n"}, Replaced},
      {{"piepril12", "typo"}, Stays},
      {{"piepril12", "n"}, Replaced},
  };
  for (const auto& [command, take, name, environment] : cases) {
    const std::string path = name.empty() ? Outside("take.wav") : name;
    const bool is_new = !std::filesystem::exists(path);
    if (is_new) Put(path, kEarlierTake);
    const ByteBuffer earlier = Get(path);
    RunOptions options = {.environment = environment};
    options.environment.insert({{"FERNOKS_AUDIO", path}, {"FERNOKS_KEYS", "1=esc 2=q"}});
    const Outcome outcome = Run(command, options);

    const std::string line = testing::PrintToString(command) + " " + path + "\n" + outcome.out + outcome.err;
    if (take == Replaced) {
      const ByteBuffer wav = Get(path);
      const Recording recording(AsText(wav).starts_with("RIFF") ? wav : ByteBuffer());
      EXPECT_NE(wav, earlier) << line;
      EXPECT_GT(recording.Level(0, recording.Duration()), 0.001) << line;
    } else {
      EXPECT_EQ(Get(path), earlier) << line;
    }
    if (take == Refused) {
      EXPECT_EQ(outcome.exit_code, 1) << line;
      EXPECT_THAT(outcome.err, HasSubstr("FERNOKS_AUDIO=" + path + " ist nicht verwendbar")) << line;
    }
    if (take == PassedOver) {
      EXPECT_THAT(outcome.out, HasSubstr("(Ziel der Aufnahme)")) << line;
    }
    EXPECT_THAT(Scrap(Outside("")), IsEmpty()) << line;
    EXPECT_THAT(Scrap("."), IsEmpty()) << line;
    if (is_new) std::filesystem::remove(path);
  }
}

}  // namespace
