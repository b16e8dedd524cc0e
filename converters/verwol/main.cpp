// Verwol: morphs one 8-bit WAV into another, over the length of the second.
#include "common/command_line.h"
#include "common/file_search.h"
#include "converters/processor_files.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

constexpr std::string_view kUsage = R"(Zum Morphen von 2 RIFF Wav-Dateien (mit gleicher Samplingrate).
Verwendung:

         Verwol file1[.wav] file2[.wav] dest[.wav]

)";

constexpr size_t kNames = 3;
constexpr InputWords kSoundfileWords = {.before = "Soundfile "};
// Both sounds are read in blocks of this size, which keeps their positions in step. The size does
// not show in the output, because the fade carries its weight from block to block.
constexpr size_t kBlockSize = 65535;

// Halves go to the even neighbour. From 2^52 on a double has no fraction, so the addition does the rounding;
// std::lrint would cost a call for every sample.
uint8_t RoundToByte(double value) {
  // For 2.5 the result is 2, for 3.5 it is 4. The addition and the subtraction must stay separate:
  // under relaxed floating-point rules they could cancel out, and the cast would then cut off the
  // fraction.
  constexpr double kNoFraction = 0x1p52;
  return static_cast<uint8_t>(value + kNoFraction - kNoFraction);
}

// The weight of the second sound. It is summed up step by step, and the rounding of that sum shows in the
// samples.
class Crossfade {
 public:
  // The length must not be 0, which MorphWavFiles ensures. A length of 4 gives steps of 0.25 and
  // the weights 0, 0.25, 0.5 and 0.75, so the first sample is all first sound, and the last still
  // holds a quarter of it.
  explicit Crossfade(uint64_t length) : step_(1.0 / static_cast<double>(length)) {}

  uint8_t Next(uint8_t first, uint8_t second) {
    // The sum of rounded steps may creep past 1, which would give the first sound a negative
    // weight.
    const double weight = std::min(weight_, 1.0);
    weight_ += step_;
    // At a weight of 0.25, samples of 200 and 100 give 150 + 25 = 175.
    return RoundToByte((1.0 - weight) * first + weight * second);
  }

 private:
  double step_;
  double weight_ = 0.0;
};

WavSource OpenSound(const std::string& name) {
  WavSource sound(name);
  WriteLine(" ■ ", name, " (", sound.Header().format.sample_rate, "Hz).");
  return sound;
}

void Morph(WavSource& first, WavSource& second, OutputFile& output) {
  Crossfade fade(second.Header().data_length);
  ByteBuffer from(kBlockSize);
  ByteBuffer to(kBlockSize);
  size_t count = 0;
  // Ends with a pass that reads nothing: 100000 samples take passes of 65535, 34465 and 0.
  do {
    Write("...");
    first.ReadBlock(from, 0);
    // Only the second sound's count steers the loop and the output, so whatever the first has
    // beyond that length is dropped.
    count = second.ReadBlock(to, 0);
    // The result replaces the second sound in its own buffer. That works because each sample is
    // read before its place is overwritten.
    for (size_t i = 0; i < count; ++i) to[i] = fade.Next(from[i], to[i]);
    output.Write(Bytes(to).first(count));
  } while (count > 0);
}

void MorphWavFiles(const Parameters& parameters) {
  StartConverter(" -=> Fernoks Verwol 1.00 <=-", kUsage, NeedsUsage(parameters, kNames));
  RefuseNamesOutOfPlace(parameters, {.tool = "Verwol",
                                     .count = kNames,
                                     .meaning = "zwei Quelldateien und eine Zieldatei",
                                     .output_extension = ".wav",
                                     .ignores_more = true,
                                     .places_take_any_word = true,
                                     .input_extension = ".wav"});
  const std::string first_name = WithDefaultExtension(parameters[1], ".wav");
  const std::string second_name = WithDefaultExtension(parameters[2], ".wav");
  RefuseSpecialInput(parameters[1], ".wav", kBadArgument, kSoundfileWords);
  RefuseSpecialInput(parameters[2], ".wav", kBadArgument, kSoundfileWords);
  if (!FileExists(first_name) || !FileExists(second_name)) {
    Refuse(kBadArgument, "Soundfile nicht gefunden.\n");
  }
  WavSource first = OpenSound(first_name);
  WavSource second = OpenSound(second_name);
  // The fade pairs the samples one to one, so at different rates the two sounds would drift apart
  // in time.
  if (first.Header().format.sample_rate != second.Header().format.sample_rate) {
    Refuse(kBadArgument, "Die Dateien haben unterschiedliche Sampling Raten.\n");
  }
  // Crossfade divides by this length.
  if (second.Header().data_length == 0) Refuse(kBadArgument, second_name + " enthält keine Sounddaten.\n");

  const Path target = NamedOutput(parameters[3], ".wav");
  // Both sources are checked before the target is opened, since they are still to be read while it
  // is being written.
  KeepTargetOffInput(target, first.Location());
  KeepTargetOffInput(target, second.Location());
  OutputFile output = OpenTarget(target);
  // The second header fits the output, which takes over the length of that sound.
  WriteWavHeader(output, second.Header(), kBadArgument);
  Write("Working.");
  Morph(first, second, output);
  output.Commit();
  WriteLine(". finished.");
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, MorphWavFiles); }
