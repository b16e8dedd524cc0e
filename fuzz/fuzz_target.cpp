// Hands a file to one of the programs, in this process. The file is the input; its last byte also chooses the
// command. "--format=wav" narrows that choice to the commands for one kind of file. fuzz/run starts this in a
// directory that holds the tour's examples, which serve as the other files that a command needs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#define PROGRAM(name) int name##_main(int argc, char** argv);
#include "programs.inc"
#undef PROGRAM

namespace fs = std::filesystem;

namespace {

const std::map<std::string, int (*)(int, char**)> kPrograms = {
#define PROGRAM(name) {#name, name##_main},
#include "programs.inc"
#undef PROGRAM
};

// The speaker's busy loops look at no key, and a sample at their lowest rates lasts a seventh of a second.
constexpr size_t kFewSamples = 64;

struct Command {
  std::string format;  // The file is called "in." and this.
  std::string line;
  size_t largest_file = SIZE_MAX;
};

const Command kCommands[] = {
    {"wav", "brisel in"},
    {"wav", "zirpon in"},
    {"wav", "welmar -min"},
    {"wav", "piepril in"},
    {"wav", "piepril in -1", kFewSamples},
    {"wav", "piepril14 in", kFewSamples},
    {"wav", "tirvan in.wav out"},
    {"wav", "gaspel in.wav out"},
    {"wav", "sorbek in"},
    {"wav", "dravin in"},
    {"wav", "verwol in in out"},
    {"wav", "pardux in - in - out -m3"},
    {"wav", "pardux - in - in out -m5"},
    {"wav", "lumbrek list out"},
    {"voc", "blokar in"},
    {"voc", "blokar in -sr"},
    {"voc", "tolvan -min"},
    {"voc", "piepril in"},
    {"voc", "piepril14 in", kFewSamples},
    {"voc", "piepril13 in.voc", kFewSamples},
    {"mid", "notarix in -all"},
    {"mid", "notarix in -list"},
    {"mid", "orgalin in -all -sysex"},
    {"cmf", "kazomir in"},
    {"cmf", "kazomir111 in"},
    {"cmf", "flotrin . IN.CMF"},
    {"cmf", "flotrin123 . IN.CMF"},
    {"xmi", "spektal in -all"},
    {"xmi", "melvax in"},
    {"xmi", "melvax in -2"},
    {"xmi", "glokar in tune"},
    {"xmi", "harvex in tune.ad"},
    {"xmi", "tambrel in tune"},
    {"xmi", "lauvix -ein -info -loop"},
    {"xmi", "rondak -ein -info"},
    {"ad", "kelvad in -getall"},
    {"ad", "glokar tune in"},
    {"ad", "glokar two in"},
    {"ad", "harvex two in.ad"},
    {"adv", "glokar tune tune -tin.adv"},
    {"syn", "ostrap in"},
    {"txt", "lumbrek in out"},
    {"pcm", "bremix in -r8000"},
    {"pcm", "grendal in"},
    {"raw", "fenrow in.raw -i"},
    {"raw", "fenrow2 in.raw"},
    {"raw", "bolvek in.raw"},
    {"raw", "wimbrel in.raw"},
    {"raw", "pelvor in.raw -r8000"},
    {"raw", "quabel in.raw"},
    {"raw", "yorvel in.raw"},
    {"raw", "karnel in.raw"},
    {"raw", "frelox in.raw out -f"},
    {"raw", "frelox in.raw out -s44"},
    {"raw", "dormek in.raw out"},
    {"raw", "piepril in.raw -2", kFewSamples},
    {"raw", "piepril12 in.raw", kFewSamples},
};

// A listing may spend a line on each byte, and directory entries may share their data; nothing is larger
// still.
constexpr uintmax_t kRunawayOutput = 64 << 20;
constexpr const char* kConsole = "console.out";

std::vector<const Command*> chosen_commands;
std::set<fs::path> files_at_start;

void Require(bool holds, const std::string& otherwise) {
  if (holds) return;
  std::fprintf(stderr, "%s\n", otherwise.c_str());
  std::abort();
}

void RunCommand(const std::string& line, bool sounds) {
  std::vector<std::string> words;
  std::istringstream text(line);
  for (std::string word; text >> word;) words.push_back(word);
  std::vector<char*> arguments(words.size());
  std::transform(words.begin(), words.end(), arguments.begin(),
                 [](std::string& word) { return word.data(); });
  // Tambrel would load a sound font each time.
  setenv("FERNOKS_AUDIO", sounds && words.front() != "tambrel" ? "/dev/null" : "none", 1);
  Require(std::freopen(kConsole, "w", stdout) != nullptr, "The console's file cannot be made.");
  kPrograms.at(words.front())(static_cast<int>(arguments.size()), arguments.data());
}

void CheckAndRemoveOutputs(const std::string& line) {
  uintmax_t written = 0;
  for (const fs::path& file : std::vector<fs::path>(fs::directory_iterator("."), {})) {
    if (files_at_start.contains(file)) continue;
    Require(file.extension() != ".tmp", line + " has left a scrap.");
    written += fs::file_size(file);
    fs::remove(file);
  }
  Require(written < kRunawayOutput, line + " has written without measure.");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(const int* argc, char*** argv) {
  constexpr std::string_view kFormatOption = "--format=";
  std::string_view format;
  for (const std::string_view argument : std::vector<char*>(*argv, *argv + *argc)) {
    if (argument.starts_with(kFormatOption)) format = argument.substr(kFormatOption.size());
  }
  std::set<std::string> covered;
  for (const Command& command : kCommands) {
    covered.insert(command.line.substr(0, command.line.find(' ')));
    if (format.empty() || command.format == format) chosen_commands.push_back(&command);
  }
  Require(covered.size() == kPrograms.size(), "Every program needs a command in the fuzzer's table.");
  Require(!chosen_commands.empty(), "There is no such format.");

  files_at_start = {fs::directory_iterator("."), {}};
  setenv("FERNOKS_KEYS", "0.2=j 0.3=space 0.6=esc", 1);
  setenv("FERNOKS_MIDI", "/dev/null", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Command& command = *chosen_commands[size == 0 ? 0 : data[size - 1] % chosen_commands.size()];
  const std::string name = "in." + command.format;
  const std::string content(data, data + std::min(size, command.largest_file));
  std::ofstream(name, std::ios::binary) << content;

  // Synthesis takes most of the time, so only some of the inputs get it.
  RunCommand(command.line, /*sounds=*/size % 4 == 0);

  std::ostringstream afterwards;
  afterwards << std::ifstream(name, std::ios::binary).rdbuf();
  Require(afterwards.str() == content, command.line + " has changed its input.");
  CheckAndRemoveOutputs(command.line);
  return 0;
}
