/*
 * Walks the files that match a mask, plays each through a SamplePlayer and obeys keys meanwhile.
 * For each file PlayOne loads, starts, serves keys until one ends the turn, then closes the sound
 * and runs the copy, move or delete that was asked for, in the order the traits demand. What
 * differs between the programs, such as the loader and the texts, comes from SampleBrowserTraits.
 * A request for usage is answered before the card is checked, so help appears without one.
 */
#include "sample_players/sample_browser.h"

#include "common/command_line.h"
#include "platform/dos/command_interpreter.h"
#include "platform/dos/console.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/names.h"

namespace {

constexpr size_t kNameWidth = 14;
constexpr size_t kSizeWidth = 7;

constexpr int kBadMask = 902;
constexpr int kBadStartName = 903;
constexpr int kStartNotFound = 904;

std::string_view SkipReason(SoundFault error) {
  switch (error) {
    case SoundFault::FileNotFound: return " skipped. (Sample konnte nicht geöffnet werden)";
    case SoundFault::StartNotFound: return " skipped. (Seek - Fehler)";
    case SoundFault::NoMemory: return " skipped. (Sample ist zu lang)";
    // Covers the remaining faults, for example NotVoc or WavConversion.
    default: return " skipped. (Ungültiges Format)";
  }
}

// Leaves the line open, so that a skip reason can follow. Whatever prints in between has to write
// the head again, as the help, version and shell keys do.
void WriteLineHead(const DirectoryEntry& file) {
  Write(NameColumn(file.name, kNameWidth), RightAligned(file.size, kSizeWidth));
}

// The engine's "-debuginit" is not the destination "ebuginit".
std::optional<std::string> FindDestination(const Parameters& parameters) {
  std::vector<std::string> words = parameters.All();
  std::erase_if(words, [](const std::string& word) { return IsOneOf(word, {"-debuginit", "/debuginit"}); });
  return FindSwitch(Parameters(words), "d");
}

// Keeps references to the parameters, traits and player, which must outlive it. Long mode begins
// with "-o" and can be switched by key; it then holds for the following files too.
class SampleBrowser {
 public:
  SampleBrowser(const Parameters& parameters, const SampleBrowserTraits& traits, SamplePlayer& player)
      : parameters_(parameters),
        traits_(traits),
        player_(player),
        destination_(FindDestination(parameters).value_or(std::string(traits.default_destination))),
        long_mode_(FindSwitch(parameters, "o").has_value()) {}

  void Walk() {
    const std::string mask = Mask();
    std::optional<std::string> start_name = StartName(DirectoryPart(mask));
    for (const DirectoryEntry& file : FindFiles(mask)) {
      WriteLineHead(file);
      if (start_name && *start_name != file.name) {
        WriteLine(" skipped.");
        continue;
      }
      // From here on no file is skipped for its name. With A, B and C found and B as the start, A
      // is skipped, then B and C are played.
      start_name.reset();
      PlayOne(file);
    }
  }

 private:
  // Nothing when the name has an extension that is not the player's.
  std::optional<std::string> WithOwnExtension(const std::string& name) const {
    const std::string extension = Concat(".", traits_.format);
    const std::string full_name = WithDefaultExtension(name, extension);
    // The name's extension is upper-cased before the comparison, so the format in the traits must
    // be upper case. For "WAV", "*" becomes "*.WAV" and "x.wav" passes, but "x.voc" gives nothing.
    if (!UpperCase(Extension(full_name)).starts_with(extension)) return std::nullopt;
    return full_name;
  }

  std::string Mask() const {
    const auto mask = WithOwnExtension(FindSwitch(parameters_, "m").value_or("*"));
    if (!mask) player_.Fail(kBadMask, Concat("Suchmaske der ", traits_.format, "s fehlerhaft."));
    // Fail does not return, so a mask is present here.
    return *mask;
  }

  std::optional<std::string> StartName(const std::string& directory) const {
    const auto typed = FindSwitch(parameters_, "e");
    if (!typed) return std::nullopt;
    const auto pattern = WithOwnExtension(*typed);
    if (!pattern) {
      player_.Fail(kBadStartName, Concat("Der Name des 1. ", traits_.format, "s ist nicht richtig."));
    }
    // A name without a directory is looked up beside the files of the mask. With wildcards the
    // first match in search order becomes the start.
    const auto matches = FindFiles(DirectoryPart(*pattern).empty() ? directory + *pattern : *pattern);
    if (matches.empty()) player_.Fail(kStartNotFound, Concat("1. ", traits_.format, " nicht gefunden."));
    return matches.front().name;
  }

  void PlayOne(const DirectoryEntry& file) {
    // Tested before loading, so the file being recorded is passed over and the walk goes on.
    if (player_.RecordsOnto(file.path)) return WriteLine(" skipped. (Ziel der Aufnahme)");
    if (const SoundFault error = (player_.*traits_.load)(file.path); error != SoundFault::None) {
      return WriteLine(SkipReason(error));
    }
    player_.Start();
    const Key command = ServeKeys(file);
    // Close runs once per played file, on one side of the file command or the other.
    if (!traits_.plays_during_file_commands) player_.Close();
    RunFileCommand(command, file.path);
    if (traits_.plays_during_file_commands) player_.Close();
    // Comes after Close, so that sound and memory are released before the program ends.
    if (command == 'Q' || command == kEsc) Halt(0);
    // The copy command has written a line of its own.
    if (command != 'C' && (command != 'M' || traits_.ends_line_after_move)) WriteLine();
  }

  // Returns the command that ends this file's turn.
  Key ServeKeys(const DirectoryEntry& file) {
    do {
      // The mode is read afresh each turn, since 'O' may have changed it. Outside long mode a
      // finished sound makes this call wait for a key; in long mode it polls, and the loop ends
      // with the sound.
      switch (const Key command = player_.NextCommand(!long_mode_)) {
        case ' ':
        case 'C':
        case 'M':
        case 'X':
        case 'Q':
        case kEsc: return command;
        case 'R': player_.Restart(); break;
        case 'L': Replay(); break;
        case 'P': player_.TogglePause(); break;
        case 'O': long_mode_ = !long_mode_; break;
        case 'H': ShowKeyHelp(file); break;
        case 'V': ShowVersion(file); break;
        case 'S': OpenShell(file); break;
        default: break;
      }
    } while (!long_mode_ || !player_.SoundIsOver());
    return kNoCommand;
  }

  void Replay() {
    // Without the trait the key is accepted but does nothing.
    if (traits_.has_replay_key) player_.Replay();
  }

  void ShowKeyHelp(const DirectoryEntry& file) const {
    player_.ShowKeyHelp();
    WriteLineHead(file);
  }

  void ShowVersion(const DirectoryEntry& file) const {
    WriteLine();
    player_.ShowVersion();
    WriteLineHead(file);
  }

  void OpenShell(const DirectoryEntry& file) {
    WriteLine();
    player_.OpenDosShell();
    WriteLineHead(file);
  }

  void RunFileCommand(Key command, const Path& file) {
    if (command == 'C') CopyCommand(file, destination_);
    // The source is deleted only if the copy reports success, so a failed move keeps the file.
    if (command == 'M' && CopyCommand(file, destination_)) DeleteCommand(file);
    if (command == 'X' && ConfirmDelete(player_.Keys())) DeleteCommand(file);
  }

  const Parameters& parameters_;
  const SampleBrowserTraits& traits_;
  SamplePlayer& player_;
  std::string destination_;
  bool long_mode_;
};

void ShowUsage(SamplePlayer& player, std::string_view usage) {
  Write(usage);
  ShowSoundParameters();
  Write("Taste...");
  if (player.Keys().ReadKey() != kEsc) player.ShowKeyHelp();
}

}  // namespace

void BrowseSamples(const Parameters& parameters, const SampleBrowserTraits& traits) {
  const bool wants_usage = FindSwitch(parameters, "?") || FindSwitch(parameters, "h");
  // The player is told about the usage request, because it then sets up its machine without
  // outlets.
  SamplePlayer player(parameters, traits.player, wants_usage);
  if (wants_usage) return ShowUsage(player, traits.usage);
  player.CheckRequirements();
  SampleBrowser(parameters, traits, player).Walk();
}
