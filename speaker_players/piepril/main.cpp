// Piepril: plays a sample through the PC speaker, from the timer interrupt or by one of two busy loops.
#include "speaker_players/speaker_player.h"

namespace {

// The first `)"` would end this literal, so the text must not contain that pair.
constexpr std::string_view kUsage =
    R"(Zum Abspielen von irgend welchen Daten über PC-Speaker (über Interrupt).
Verwendung:

         Piepril soundfile [-sSamplerate] [-mMegaherz] [-1|2]

soundfile  ... die Datei mit den Sounddaten, z.B. A.WAV oder B.VOC.
               Bei keiner Extension wird nach .Voc, .Wav und .Snd gesucht.
-sSamplerate . muss angegeben werden, falls es sich nicht um ein Wav, Voc
               oder Snd File handelt und diese nicht 11025 Hz ist.
-mMegaherz ... muss bei -1 oder -2 angegeben werden, falls es sich nicht um
               einen 33MHz Computer handelt. (Unter 33 wird Piepril kaum
               funktionieren.)
-1 ........... Algorithmus von Piepril14 wird verwendet (über CPU).
-2 ........... Algorithmus von Piepril13 wird verwendet (über CPU).)";

}  // namespace

// Without a switch the timer interrupt plays, and a clock given with -m does not affect it. With
// both switches given, "-2 -1" plays by the duty-cycle loop just as "-1 -2" does, since its entry
// stands last in the list.
int main(int argc, char** argv) {
  // A file of exactly 634880 bytes still passes. A longer one ends with code 3, which a failed
  // release of memory gives as well.
  return RunSpeakerPlayer(argc, argv,
                          {.banner = " -=> Fernoks Piepril 1.50 <=-",
                           .usage = kUsage,
                           .syntax = SpeakerSyntax::Switches,
                           .largest_file = 620 * 1024,
                           .too_long_exit_code = 3,
                           .detect_voc = DetectVocByFirstBlock,
                           .method = kTimerInterruptMethod,
                           .method_switches = {{"-1", kPulseWidthMethod}, {"-2", kDutyCycleMethod}}});
}
