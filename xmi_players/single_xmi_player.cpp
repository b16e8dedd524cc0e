/*
 * Plays one XMI file, sequence after sequence, each repeated until the user moves on or quits.
 * XmiPlayerMain loads the driver and passes the typed names to SingleXmiPlayer, which resolves
 * them to an XMI and a bank; its PlayAll then loads, starts, serves the keys, stops and releases
 * one sequence per round. A load, start or stop that fails ends the program with the error's
 * number, so the code behind such a call can count on success. The volume carries over from one
 * sequence to the next.
 */
#include "xmi_players/single_xmi_player.h"

#include "common/command_line.h"
#include "common/player_commands.h"
#include "platform/dos/command_interpreter.h"
#include "platform/dos/console.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/names.h"

namespace {

constexpr std::string_view kKeyHelp = R"(
Tastenbelegung:
 <s>  öffnet eine DOS-Shell
 <r>  startet das XMI neu
 < >  geht zur nächsten Spur, falls das XMI mehr als 1 Spur hat.
<+/-> regeln die Lautstärke (Default 100%)
<ESC> beendet )";

constexpr size_t kNamePlaces = 2;

struct ChosenFile {
  Path path;
  std::string shown;
};

// The name of the XMI and that of the bank; one that is not given is "*". Of the names that the shell has put
// in the place of a wildcard, the first counts.
std::vector<std::string> TypedNames(const Parameters& parameters, std::string_view bank_extension) {
  std::vector<std::string> names = parameters.Names();
  if (names.size() > kNamePlaces && ExpandedMatches(names, kXmiExtension)) {
    for (const std::string_view extension : {bank_extension, kXmiExtension}) {
      // The extension sorted last ends up in front, so XMI names come first, then banks, then the
      // rest, each group in its old order. For example, a.ad b.xmi c.ad d.xmi becomes b.xmi d.xmi
      // a.ad c.ad; the erase below drops d.xmi if it exists, and the resize leaves b.xmi and a.ad.
      std::stable_partition(names.begin(), names.end(),
                            [&](const std::string& name) { return ExtensionIs(name, extension); });
    }
  }
  if (!names.empty()) {
    const auto is_further_match = [&](const std::string& name) {
      // A name that is not on the disk, or that equals the first, ends the run of matches and so
      // stays as the second name.
      return name != names.front() && ExtensionIs(name, kXmiExtension) && Path(name).Exists();
    };
    names.erase(names.begin() + 1, std::find_if_not(names.begin() + 1, names.end(), is_further_match));
  }
  // Cuts off surplus names as well as filling up missing ones; the constructor of SingleXmiPlayer
  // reads names[0] and names[1] unchecked.
  names.resize(kNamePlaces, "*");
  return names;
}

// Where nothing matches, the bare extension is left for the engine to report as missing.
ChosenFile Choose(const std::string& typed, std::string_view extension) {
  const std::string name = WithDefaultExtension(typed.empty() ? "*" : typed, extension);
  if (MusicFileExists(name)) return {name, name};
  const std::vector<DirectoryEntry> matches = FindFiles(name);
  if (matches.empty()) return {std::string(extension), std::string(extension)};
  return {matches.front().path, matches.front().name};
}

[[noreturn]] void ReportMusicError(const XmiPlayer& player) {
  Write("Fehler ", player.ErrorNumber(), ":");
  player.engine.ShowMusicError();
  WriteLine();
  Halt(player.ErrorNumber());
}

void LoadDriver(XmiPlayer& player, const Parameters& parameters, const BuiltInDriver& built_in) {
  if (!player.LoadBuiltInDriver(built_in)) ReportMusicError(player);
  const std::optional<std::string> file = parameters.ValueAfter({"-t", "-T"});
  if (!file) return;
  if (!player.ReplaceDriver(*file)) ReportMusicError(player);
  // The built-in device choice belongs to the driver just replaced, so a driver with a midi_name
  // is now looked up as one from a file.
  if (!built_in.midi_name.empty()) {
    player.engine.options.device = MusicDeviceChoice::Of(MusicDeviceChoice::kFromFile, "leer");
  }
}

class SingleXmiPlayer {
 public:
  SingleXmiPlayer(XmiPlayer& player, const SingleXmiTraits& traits, const std::vector<std::string>& names)
      : player_(player),
        engine_(player.engine),
        traits_(traits),
        xmi_(Choose(names[0], kXmiExtension)),
        bank_(Choose(names[1], traits.bank_extension).path),
        sequence_count_(engine_.GetXmiSequenceCount(xmi_.path)) {}

  void PlayAll(bool opens_shell) {
    WriteTitle();
    // A file that has no count is loaded all the same, for the engine to say what is wrong with it.
    for (int number = 0; number < std::max(sequence_count_, 1); ++number) {
      Load(number);
      Start();
      // Runs once per sequence, so with -s the shell opens again after each change of track.
      if (opens_shell) OpenXmiPlayerShell();
      const bool goes_on = ServeKeys();
      Require(engine_.StopMusic() && engine_.ReleaseXmi());
      if (!goes_on) return;
    }
  }

 private:
  void Load(int number) {
    if (sequence_count_ <= 1) return Require(engine_.LoadXmi(xmi_.path, bank_));
    WriteLine("Spiele Track ", number + 1, " von ", sequence_count_);
    Require(engine_.LoadXmiSequence(xmi_.path, bank_, number));
  }

  void Start() {
    player_.machine.BeginPlaying(xmi_.path, bank_);
    Require(player_.Start());
    // The volume is set again after every start, so a restart or a new track keeps what the user
    // has chosen.
    engine_.SetXmiVolume(volume_);
    is_empty_ = false;
  }

  void Restart() {
    Require(engine_.StopMusic());
    Start();
  }

  // Whether the user wants the next sequence, and not the end.
  bool ServeKeys() {
    for (;;) {
      const Key command = NextCommand();
      if (command == kEsc || (command == kEnter && traits_.enter_quits)) return false;
      if (command == ' ' && sequence_count_ > 1) return true;
      switch (command) {
        case 'S': OpenXmiPlayerShell(); break;
        case 'R': Restart(); break;
        case '+': ChangeVolume(+1); break;
        case '-': ChangeVolume(-1); break;
        default: break;
      }
    }
  }

  Key NextCommand() {
    if (player_.IsFinished()) {
      // A sequence that is over as soon as it has started would be restarted without end. It is
      // marked as empty instead, and ReadKey then waits for the user. The mark holds until the
      // next Start, even when HasJustStarted has meanwhile turned false.
      is_empty_ = is_empty_ || player_.HasJustStarted();
      if (!is_empty_) Restart();
    }
    Keyboard& keyboard = player_.machine.keyboard;
    const std::optional<Key> key = is_empty_ ? keyboard.ReadKey() : keyboard.PollKey();
    return key ? CommandOf(*key, keyboard) : kNoCommand;
  }

  void ChangeVolume(int step) {
    // The sum is an int, so 0 - 1 gives -1 and is clamped to 0 before it goes back into the
    // unsigned volume_.
    volume_ = std::clamp<int>(volume_ + step, 0, kFullVolume);
    engine_.SetXmiVolume(volume_);
  }

  void OpenXmiPlayerShell() {
    RunShell(player_.machine);
    WriteTitle();
  }

  void WriteTitle() const { WriteLine(traits_.title, " -> ", xmi_.shown); }

  void Require(bool has_succeeded) const {
    if (!has_succeeded) ReportMusicError(player_);
  }

  XmiPlayer& player_;
  XmiEngine& engine_;
  const SingleXmiTraits& traits_;
  ChosenFile xmi_;
  Path bank_;
  // Must stay declared after engine_ and xmi_: members are initialised in the order of
  // declaration, and this one's initialiser uses both.
  int sequence_count_;
  uint16_t volume_ = kFullVolume;
  bool is_empty_ = false;  // The sequence was over as soon as it had started.
};

}  // namespace

void XmiPlayerMain(const Parameters& parameters, const SingleXmiTraits& traits) {
  // The count is tested first, so parameters[1] is read only when there is a parameter.
  const bool wants_usage =
      parameters.Count() == 0 || AsksForUsage(parameters) || IsOneOf(parameters[1], {"-h", "/h"});
  XmiPlayer player(parameters, wants_usage);
  if (wants_usage) return WriteLine(traits.title, '\n', traits.usage, kKeyHelp, traits.name);
  LoadDriver(player, parameters, traits.driver);
  SingleXmiPlayer(player, traits, TypedNames(parameters, traits.bank_extension))
      .PlayAll(parameters.Has({"-s", "-S", "/s"}));
}
