// Piepril14: plays the first 64 KB of a sample through the PC speaker, by the pulse-width loop.
#include "speaker_players/speaker_player.h"

namespace {

// Of the two closing parentheses at the end, the first belongs to the text and the second ends the
// raw string.
constexpr std::string_view kUsage = R"(Zum Abspielen von irgend welchen Daten über PC-Speaker.
Verwendung:

         Piepril soundfile [-sSamplerate] [-mMegaherz]

Wobei 'soundfile' die Datei mit den Sounddaten ist, z.B. A.WAV oder B.VOC.
Falls keine Extension angegeben wird, wird nach .Voc, .Wav und .Snd gesucht.
Die 'Samplerate' muss angegeben werden, falls es sich nicht um ein Wav, Voc
oder Snd File handelt und diese nicht 11025 Hz ist, welche der Defaultwert ist.
Die Megaherz müssen angegeben werden, falls es sich nicht um einen 33MHz
Computer handelt. (Unter 33 wird Piepril kaum ordentlich funktionieren.))";

}  // namespace

int main(int argc, char** argv) {
  // A file over 614400 bytes is refused with code 2, the same as for lack of memory. Below that,
  // what plays comes from the first 65535 bytes of the image, header included: the 44-byte head of
  // a WAV leaves 65491 bytes for samples.
  return RunSpeakerPlayer(argc, argv,
                          {.banner = " -=> Fernoks Piepril 1.43 <=-",
                           .usage = kUsage,
                           .syntax = SpeakerSyntax::Switches,
                           .largest_file = 600 * 1024,
                           .too_long_exit_code = 2,
                           .plays_first_segment_only = true,
                           .no_memory_text = "Nicht genug Speicher für Sampledaten frei.",
                           .detect_voc = DetectVocBySoundBlock,
                           .method = kPulseWidthMethod143});
}
