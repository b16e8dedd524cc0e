// Piepril12: plays any file as raw samples through the PC speaker, by the pulse-repeat loop.
#include "speaker_players/speaker_player.h"

namespace {

constexpr std::string_view kUsage = R"(Zum Abspielen von irgend welchen Daten über PC-Speaker.
Experimantalprogramm (auf vielen Speakern kaum hörbar)
Verwendung:

         Piepril soundfile [samplerate]

Wobei soundfile dien Datei mit den Sounddaten ist, z.B. A.WAV oder B.VOC.
Die samplerate muss angegeben werden, falls diese nicht 11025 Hz (Default)
beträgt.)";

}  // namespace

int main(int argc, char** argv) {
  return RunSpeakerPlayer(argc, argv,
                          {.banner = "Fernoks Piepril 1.2",
                           .usage = kUsage,
                           .syntax = SpeakerSyntax::NameRate,
                           .loading_text = "Lese Sounddaten...",
                           .method = kPulseRepeatMethod});
}
