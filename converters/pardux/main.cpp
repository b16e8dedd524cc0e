// Pardux: mixes up to four 8-bit WAVs. The longest gives the output its format and its length.
#include "common/command_line.h"
#include "common/file_search.h"
#include "converters/pardux/mixing.h"
#include "converters/processor_files.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

constexpr std::string_view kUsage = R"(Zum Mixen von 4 RIFF Wav-Dateien (mit gleicher Samplingrate).
Verwendung:

    Pardux file1[.wav] ... file4[.wav] dest[.wav] [-m1|...|-m5]

Soll ein WAV ausgelassen werden, so als Namen - angeben. Der letzte
Parameter gibt die gewählte Methode an:
-m1 ... Mixmethode nach Blendor 1.01: Summe(Samples-80h)/4
        Wird aber immer leiser.
-m2 ... betragsmäßig größte Amplitude: MAX(ABS(Samples-80h))+80h
        Rauscht bei Übergängen bzw. kann total untergehen.
-m3 ... Dividiert durch Anzahl Samples positiv bzw. negativ.
        Auch leiser und etwas rauschen.
-m4 ... gewichtet jedes Sample mit 1/4 der Amplitude.
        Permanentes leichtes Rauschen.
-m5 ... nimmt bei n Waves nur jedes n. Byte von jedem Wav..
        Lautstärke ok, aber pfeiffen dazwischen.
Beste Methode scheint immer noch -m1 zu sein.)";

constexpr std::string_view kLeftOut = "-";
// Parameters count from 1 and the sources take 1 to 4, so the target is the fifth.
constexpr size_t kOutputParameter = kMixChannels + 1;

// A channel that was not left out.
struct MixChannel {
  // Counts from 0 and keeps the place on the command line. If channel 1 is left out, channel 2
  // still fills block 1.
  size_t index;
  WavSource sound;
};

// Anything but a method's number selects the first.
MixMethod ParseMethod(const Parameters& parameters) {
  // A missing switch and a text that is no number both end as 0, which lies below Quarter. The
  // enum rests on int and can hold such values until the range check: -m3 gives MeanOfMajority,
  // -m9 gives Quarter.
  const auto method =
      static_cast<MixMethod>(ParseInteger(FindSwitch(parameters, "m").value_or("")).value_or(0));
  return method >= MixMethod::Quarter && method <= MixMethod::Interleaved ? method : MixMethod::Quarter;
}

std::vector<MixChannel> OpenChannels(const Parameters& parameters) {
  std::vector<MixChannel> channels;
  for (size_t number = 1; number <= kMixChannels; ++number) {
    if (parameters[number] == kLeftOut) {
      WriteLine(" ■ Kanal ", number, ": inaktiv.");
      continue;
    }
    const std::string name = WithDefaultExtension(parameters[number], ".wav");
    // Stands before the existence test, so that a pipe or device is refused in its own words and
    // not as a missing file.
    RefuseSpecialInput(parameters[number], ".wav", kBadArgument, {.before = "Soundfile ", .after = "."});
    if (!FileExists(name)) Refuse(kBadArgument, "Soundfile ", name, " nicht gefunden.");
    WavSource sound(name, "");
    WriteLine(" ■ Kanal ", number, ": ", name, " (", sound.Header().format.sample_rate, "Hz).");
    channels.push_back({number - 1, std::move(sound)});
  }
  // HeaderOfLongest takes the front of this list, which must therefore not be empty.
  if (channels.empty()) Refuse(kBadArgument, "Kein Kanal ist aktiv.\n");
  return channels;
}

RiffWaveHeader HeaderOfLongest(const std::vector<MixChannel>& channels) {
  RiffWaveHeader longest = channels.front().sound.Header();
  for (const MixChannel& channel : channels) {
    // Only a greater length replaces the choice, so the earlier channel wins a tie: with lengths
    // 1000, 3000 and 3000 the header is that of the second.
    if (channel.sound.Header().data_length > longest.data_length) longest = channel.sound.Header();
  }
  return longest;
}

// A channel stays active to the end of the block in which its samples end.
void Mix(MixMethod method, std::vector<MixChannel>& channels, OutputFile& output) {
  // Blocks start out silent and inactive. Those of channels that were left out are never touched,
  // so they add nothing to any method.
  MixBlocks blocks;
  ByteBuffer buffer(kMixBlockSize);
  size_t longest = 0;
  // A pass that yields less than a full block is the last. A longest channel of 100000 samples
  // takes passes of 65535 and 34465, while one of exactly 65535 takes a second pass of 0 samples.
  do {
    Write(".....");
    longest = 0;
    for (MixChannel& channel : channels) {
      MixBlock& block = blocks[channel.index];
      // Padding with silence lets a short channel fade out of the sums, while the longer ones go
      // on. It also overwrites what the previous pass left in the block.
      const size_t count = channel.sound.ReadBlock(block.samples, kSilence);
      // Only Interleave looks at this flag, to share the positions among the channels that still
      // have samples. The other methods rely on the silence.
      block.active = count > 0;
      longest = std::max(longest, count);
    }
    // Cut to the longest count, so that the padding of the last block does not reach the output.
    const MutableBytes mix(buffer.data(), longest);
    MixSamples(method, blocks, mix);
    output.Write(mix);
  } while (longest == kMixBlockSize);
}

void MixWavFiles(const Parameters& parameters) {
  StartConverter(" -=> Fernoks Pardux 1.01 <=-", kUsage, NeedsUsage(parameters, kOutputParameter));
  RefuseNamesOutOfPlace(parameters, {.tool = "Pardux",
                                     .count = kOutputParameter,
                                     .meaning = "vier Quelldateien (oder -) und eine Zieldatei",
                                     .output_extension = ".wav",
                                     .dash_holds_a_place = true,
                                     .places_take_any_word = true,
                                     .input_extension = ".wav"});
  std::vector<MixChannel> channels = OpenChannels(parameters);
  // In the target's place there is no channel to leave out, so a "-" is refused before it can be
  // taken for a file name.
  if (parameters[kOutputParameter] == kLeftOut) Refuse(kBadArgument, "Soundfile - nicht erstellbar.");

  const Path target = NamedOutput(parameters[kOutputParameter], ".wav");
  // All sources are compared with the target before it is opened, since writing to it would
  // destroy a source that is the same file.
  for (const MixChannel& channel : channels) KeepTargetOffInput(target, channel.sound.Location());
  OutputFile output = OpenTarget(target);
  // The length in this header fits what Mix writes, as Mix goes on until the longest channel has
  // ended.
  WriteWavHeader(output, HeaderOfLongest(channels), kBadArgument);
  Write("Working.");
  Mix(ParseMethod(parameters), channels, output);
  output.Commit();
  WriteLine(". finished.");
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, MixWavFiles); }
