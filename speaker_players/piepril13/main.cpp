// Piepril13: plays a sample through the PC speaker, by the duty-cycle loop.
#include "speaker_players/speaker_player.h"

namespace {

constexpr std::string_view kUsage = R"(Zum Abspielen von irgend welchen Daten über PC-Speaker.
Experimantalprogramm (auf vielen Speakern kaum hörbar)
Verwendung:

         Piepril soundfile [samplerate] [megaherz]

Wobei soundfile dien Datei mit den Sounddaten ist, z.B. A.WAV oder B.VOC.
Die samplerate muss angegeben werden, falls es sich nicht um ein Wav oder
Voc handelt und diese nicht 11025 Hz ist.(Default)
Die Megaherzangabe muss angegeben werden, falls es sich nicht um einen 33MHz
Computer handelt.)";

}  // namespace

int main(int argc, char** argv) {
  // With no largest file set, CheckSampleSize lets any size through. The method leaves interrupts
  // on and shifts by 7: sample 0 gives two steps off before one on, samples 1 to 128 give one, and
  // from 129 on the speaker stays on.
  return RunSpeakerPlayer(argc, argv,
                          {.banner = "Fernoks Piepril 1.3",
                           .usage = kUsage,
                           .syntax = SpeakerSyntax::NameRateClock,
                           .detect_voc = DetectVocBySignature,
                           .method = kDutyCycleMethod13});
}
