// What the converters share: banner and usage, the batch over a wildcard, output names, and the default rate.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/refusal.h"
#include "common/wav_format.h"
#include "converters/block_copy.h"
#include "converters/line_reading.h"
#include "platform/dos/console.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/files.h"
#include "platform/dos/keyboard.h"
#include "platform/dos/parameters.h"

constexpr int kBadArgument = 1;
constexpr int kFailedFile = 2;

// One file on its way through a batch. The frame commits the output when the conversion returns.
struct Conversion {
  const Parameters& parameters;
  Keyboard& keyboard;
  std::string name;  // The match, in upper case.
  std::optional<uint16_t> default_rate;
  InputFile input;
  OutputFile output;
  // When set, this ends the status line in place of " -> OK". The batch goes on, and ends with exit code 2.
  std::string damage;
};

// No parameter, or "?", "-?" or "/?" as the first.
bool BatchNeedsUsage(const Parameters& parameters);

// What happens when the output would be one of the inputs, under whatever name.
enum class OntoInput { ToStandardOutput, Refused };

struct Converter {
  std::string_view banner;
  std::string_view usage;
  bool (*needs_usage)(const Parameters&) = BatchNeedsUsage;
  std::string_view input_extension;  // "." for none.
  // Whether an input may be of the kind that it writes (Tirvan's and Gaspel's WAVs): then an existing last
  // name of that kind is taken for another input, else for the output.
  bool reads_its_output = false;
  std::string_view output_extension;
  OntoInput onto_input = OntoInput::ToStandardOutput;
  bool takes_rate_switch = false;
  // What follows the frame's messages about a missing input or a bad rate.
  std::string_view message_end = "\n";
  std::function<void(Conversion&)> convert;
};

int RunConverter(int argc, char** argv, const Converter& converter);

// For use inside a conversion:

// "(Samplrat: 8000) "
void ShowRate(uint32_t rate);

// Shows the file's rate and, if a default differs from it, asks which one to use.
uint32_t ConfirmRateOverride(Keyboard& keyboard, uint32_t file_rate, std::optional<uint16_t> default_rate);

// Refuses more samples than the header's length fields can count.
void WriteWavHeader(OutputFile& output, const RiffWaveHeader& header, int exit_code = kFailedFile);

// The steps of `RunConverter`, for tools that go their own way:

// Writes the banner, and with `needs_usage` the usage text, after which the program ends.
void StartConverter(std::string_view banner, std::string_view usage, bool needs_usage);

// The value of "-r"; a bad one ends the program.
std::optional<uint16_t> ParseRateSwitch(const Parameters& parameters, std::string_view message_end = "\n");

// Why a file of a batch is left alone.
// Withheld: the target exists, and only the wildcard's reading of the line would write it; OtherWithheld: not
// converted because of that, as of `withheld_file`. TypedOutputWithheld: not converted, since the names typed
// one by one would replace the existing file `withheld_file`, which the wildcard leaves alone.
enum class Refusal { None, OntoInput, WrittenBefore, NotNamed, Withheld, OtherWithheld, TypedOutputWithheld };

struct Job {
  DirectoryEntry source;
  Path target;
  std::string pattern;  // The output name with a wildcard, from which the target was derived.
  bool to_standard_output = false;
  Refusal refusal = Refusal::None;
  std::string written_as;  // WrittenBefore: the name under which that file is an earlier output.
  // The file that the line may not replace, for which OtherWithheld and TypedOutputWithheld leave this one.
  std::string withheld_file;

  // What ends the status line of a refused file.
  std::string RefusalText() const;
  OutputFile OpenOutput() const;
};

// Gives each source once its target: the explicit name, or else the source's own with the output extension,
// in the current directory or in the folder that the explicit name is. An output name with a wildcard names
// the derived outputs that it matches. A derived output never replaces one of the sources, nor do two sources
// get one file. Nothing is written; a folder for the outputs that is not there ends the program with its
// message, which a batch converter's line finds before it plans.
std::vector<Job> PlanWrites(const std::vector<DirectoryEntry>& sources, const std::string& explicit_name,
                            std::string_view output_extension, OntoInput onto_input);

// If any data is bound for standard output, all texts go to standard error from the banner on, so this must
// be called before anything waits.
void AnnounceStandardOutput(const std::vector<Job>& jobs);

// `PlanWrites` for a batch of these sources alone, announced.
std::vector<Job> PlanJobs(const std::vector<DirectoryEntry>& sources, const std::string& explicit_name,
                          std::string_view output_extension, OntoInput onto_input);

// The names that a tool without a wildcard takes, one in each place, the output last.
struct NamePlaces {
  std::string_view tool;     // "Frelox"
  size_t count;              // With the output.
  std::string_view meaning;  // "eine Quelldatei und eine Zieldatei"
  std::string_view output_extension;
  bool ignores_more = false;  // Names behind the places are left alone, as Verwol does.
  bool dash_holds_a_place = false;
  // The places hold whatever words stand there, "-x" too, as Verwol and Pardux read them.
  bool places_take_any_word = false;
  std::string_view input_extension = ".";  // What a name in an input's place gets where it has none.
};

// Refuses a line whose names do not fit the places: more names than places, or what the shell made of an
// unquoted wildcard in the output's place, wherever that listing starts.
void RefuseNamesOutOfPlace(const Parameters& parameters, const NamePlaces& places);

// "Die Namen sind, was die Shell aus *.wav macht"
std::string ShellExpansionText(const std::vector<PlacedName>& placed,
                               const std::vector<ShellListing>& listings);

// Where an output that the user has named goes. Devices and pipes get no extension. A pattern that matched no
// file names none, nor does a folder: either ends the program with exit code 1. A name in a folder that is
// not there ends it with `exit_code`.
Path NamedOutput(const std::string& name, std::string_view extension, int exit_code = kBadArgument);

[[noreturn]] void RefuseOutputOntoInput(const Path& target, int exit_code);
std::string OutputOntoInputText(const Path& target);
[[noreturn]] void RefuseMissingInput(std::string_view message_end = "\n");
// How a tool tells of an input that it cannot read: the words before the name and after what is said of it.
struct InputWords {
  std::string_view before = "Fehler: insoundefile ";
  std::string_view after = ".\n";
};
// Refuses an input that is a pipe or a device, which a conversion cannot read.
void RefuseSpecialInput(const std::string& name, int exit_code, const InputWords& words = {});
// The same for a name that gets `extension` where it has none, as typed and with it: a pipe such as
// /dev/stdin has none.
void RefuseSpecialInput(const std::string& typed, std::string_view extension, int exit_code,
                        const InputWords& words = {});

// The match's name in a column of 15.
void BeginStatusLine(const DirectoryEntry& source);
