/*
 * Takes a player from its command line to its exit code. The request is read and checked, the file
 * is loaded whole into DOS memory, its header may replace the rate, and the pace becomes the count
 * that one play method gets with the samples. SpeakerPlayerVersion decides the syntax, the limits
 * and the methods on offer. Refuse ends the program, and code behind a call to it relies on that.
 */
#include "speaker_players/speaker_player.h"

#include "common/command_line.h"
#include "common/dos_blocks.h"
#include "common/file_search.h"
#include "common/refusal.h"
#include "common/wav_reduction.h"
#include "platform/devices/speaker.h"
#include "platform/dos/console.h"
#include "platform/dos/names.h"

namespace {

// The refusal of a long file has no constant here, because its code comes from the version and may
// equal one of these.
constexpr int kExitCannotPlay = 1;
constexpr int kExitNoMemory = 2;
constexpr int kExitReleaseFailed = 3;

// What an index of 16 bits reaches.
constexpr uint32_t kFirstSegmentSize = UINT16_MAX;

struct NumberOption {
  int32_t lowest, highest;
  std::string_view refusal;
};
// Both bounds are inclusive and hold for a typed rate. A rate from a header may go up to 65535 if
// the method's count allows it.
constexpr NumberOption kRateOption = {1, 44500, "Sampling Rate ist ungültig."};
constexpr NumberOption kClockOption = {8, 100, "Megaherzwert ist ungültig."};

struct Request {
  SpeakerPace pace;
  std::string file_name;
};

uint32_t ReadNumber(std::string_view text, const NumberOption& option) {
  const auto number = ParseInteger(text);
  if (!number || *number < option.lowest || *number > option.highest) {
    Refuse(kExitCannotPlay, option.refusal, '\n');
  }
  return *number;
}

std::string FindSoundFile(const std::optional<std::string>& name) {
  // To `FileExists` the empty name is standard input.
  if (name && !name->empty()) {
    // The name as typed goes first. With A.voc and A.wav both present, "A" finds A.voc.
    for (const std::string_view extension : {"", ".voc", ".wav", ".snd"}) {
      std::string candidate = WithDefaultExtension(*name, extension);
      if (FileExists(candidate)) return candidate;
    }
  }
  Refuse(kExitCannotPlay, "Soundfile nicht gefunden.\n");
}

Request ReadSwitches(const Parameters& parameters) {
  SpeakerPace pace;
  if (const auto rate = parameters.ValueAfter({"-s", "-S"})) {
    pace.sample_rate = ReadNumber(*rate, kRateOption);
  }
  if (const auto clock = parameters.ValueAfter({"-m", "-M"})) {
    pace.clock_megahertz = ReadNumber(*clock, kClockOption);
  }
  return {pace, FindSoundFile(parameters.FirstName())};
}

Request ReadCommandLine(const Parameters& parameters, SpeakerSyntax syntax) {
  if (syntax == SpeakerSyntax::Switches) return ReadSwitches(parameters);
  SpeakerPace pace;
  // Parameters count from 1, which is the file name. Under NameRate a third one is ignored.
  if (parameters.Count() >= 2) pace.sample_rate = ReadNumber(parameters[2], kRateOption);
  if (parameters.Count() >= 3 && syntax == SpeakerSyntax::NameRateClock) {
    pace.clock_megahertz = ReadNumber(parameters[3], kClockOption);
  }
  if (!CanOpen(parameters[1])) Refuse(kExitCannotPlay, "Sounddaten nicht gefunden.\n");
  return {pace, parameters[1]};
}

PlayMethod ChooseMethod(const Parameters& parameters, const SpeakerPlayerVersion& version) {
  PlayMethod method = version.method;
  for (const SpeakerMethodSwitch& option : version.method_switches) {
    if (parameters.Has({option.spelling})) method = option.method;
  }
  return method;
}

// Such a file takes more than one read, and gets progress texts.
bool IsLongSample(uint64_t sample_size) { return sample_size > kPieceSize; }

void CheckSampleSize(uint64_t sample_size, const SpeakerPlayerVersion& version) {
  // The size includes the header, and a file exactly at the limit passes.
  if (sample_size > version.largest_file) Refuse(version.too_long_exit_code, "Sample ist zu lang.\n");
  if (version.plays_first_segment_only && IsLongSample(sample_size)) {
    WriteLine("Sample ist zu lang. Es wird nur der erste Teil gespielt.");
  }
}

FarPointer LoadSampleImage(DosMemory& memory, InputFile file, const SpeakerPlayerVersion& version) {
  const FarPointer sample_image = DosAllocate(memory, file.Size());
  if (sample_image.IsNil()) Refuse(kExitNoMemory, version.no_memory_text, '\n');
  const bool long_sample = IsLongSample(file.Size());
  if (long_sample) Write(version.loading_text);
  // The loop ends on an empty read, so the last dot stands for no data: a file of two and a half
  // pieces gives three reads with data and four dots.
  do {
    if (long_sample) Write('.');
  } while (!file.Read(Slice(memory.BlockFrom(sample_image), file.Position(), kPieceSize)).empty());
  if (long_sample) WriteLine();
  return sample_image;
}

// The method's count for this pace, if the rate is one that it can play.
uint32_t CheckedCount(const PlayMethod& method, SpeakerPace pace) {
  // Zero must be caught first, because a count_for may divide by the rate. A count above the
  // method's limit means that the rate is too low for it.
  if (pace.sample_rate == 0 || pace.sample_rate > UINT16_MAX ||
      method.count_for(pace) > method.largest_count) {
    Refuse(kExitCannotPlay, kRateOption.refusal, '\n');
  }
  return method.count_for(pace);
}

void PlayImage(Machine& machine, const Path& file, MutableBytes image, SpeakerPace pace,
               const PlayMethod& method, const SpeakerPlayerVersion& version) {
  // The cut comes before the header is taken off, so the header uses up part of these 65535 bytes.
  MutableBytes samples = version.plays_first_segment_only ? Slice(image, 0, kFirstSegmentSize) : image;
  if (const auto format = version.detect_voc ? DetectSampleFormat(image, version.detect_voc) : std::nullopt) {
    WriteLine(" ■ ", format->name, "-Format erkannt.(", format->sample_rate, " Hz)");
    // The header's rate overrides one that the user gave, and must be in place before the count is
    // worked out.
    pace.sample_rate = format->sample_rate;
    // A data start beyond the end leaves no samples, which the empty case below handles.
    samples = Slice(samples, format->data_start);
    if (format->wav_format) samples = ReduceTo8BitMono(samples, *format->wav_format);
  }
  const uint32_t count = CheckedCount(method, pace);
  if (!machine.RequireSound()) Halt(kExitCannotPlay);
  if (IsLongSample(image.size())) WriteLine("Spiele Sounddaten...");
  // A file without a single sample sounds nothing, and leaves an earlier recording as it was.
  if (samples.empty()) {
    machine.RefuseRecordingOnto(file, file);
  } else {
    machine.BeginPlaying(file);
  }
  method.play(machine, samples, count);
}

void SpeakerPlayerMain(const Parameters& parameters, const SpeakerPlayerVersion& version) {
  WriteLine(version.banner);
  if (NeedsUsage(parameters)) return WriteLine(version.usage);
  const Request request = ReadCommandLine(parameters, version.syntax);
  InputFile file(request.file_name);
  CheckSampleSize(file.Size(), version);

  // Bad numbers, missing files and sizes over the limit are refused before there is a machine.
  Machine machine(Outlets::FromSettings);
  machine.Install<Speaker>();
  // The file object is given away here, so its name is passed on from the request.
  const FarPointer sample_image = LoadSampleImage(machine.memory, std::move(file), version);
  PlayImage(machine, request.file_name, machine.memory.BlockFrom(sample_image), request.pace,
            ChooseMethod(parameters, version), version);
  if (!DosRelease(machine.memory, sample_image)) {
    Refuse(kExitReleaseFailed, "Speicher konnte nicht freigegeben werden.\n");
  }
}

}  // namespace

int RunSpeakerPlayer(int argc, char** argv, const SpeakerPlayerVersion& version) {
  return RunProgram(argc, argv,
                    [&](const Parameters& parameters) { SpeakerPlayerMain(parameters, version); });
}
