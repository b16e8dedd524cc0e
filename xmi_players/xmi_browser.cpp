#include "xmi_players/xmi_browser.h"

#include <cmath>

#include "common/command_line.h"
#include "common/player_commands.h"
#include "platform/dos/command_interpreter.h"
#include "platform/dos/console.h"
#include "platform/dos/names.h"
#include "xmi_players/xmi_info.h"

using namespace std::chrono_literals;

namespace {

constexpr std::string_view kKeyHelp = R"(
  space - nächstes Xmi/Track spielen
 return - nächste Datei spielen
      h - Hilfe(diese Übersicht)
      c - Copy(Xmi nach dest kopieren und nächstes spielen)
      l - LOOP Modus ein/aus (Xmi immer wieder spielen)
      o - LONG Modus ein/aus (automatsch weitergehen)
    +,- - Lautstärke regeln
      r - REPEAT (Xmi nochmal abspielen)
      i - Info über Xmi holen
      s - Shell öffnen
      x - löscht das aktuelle Xmi und geht zu nächstem
)";

constexpr Key kNextSequence = ' ';
constexpr Key kQuit = 'Q';
constexpr auto kPauseBeforeRepeat = 1200ms;

std::optional<std::string> StartXmiName(const Parameters& parameters) {
  const std::optional<std::string> name = parameters.ValueAfter({"-e", "-E"});
  if (!name) return std::nullopt;
  return FoldCase(WithDefaultExtension(*name, kXmiExtension));
}

}  // namespace

XmiBrowser::XmiBrowser(const Parameters& parameters, const XmiBrowserTraits& traits)
    : traits_(traits),
      player_(parameters, AsksForUsage(parameters)),
      long_mode_(parameters.Has({"-long", "-LONG"})),
      loop_mode_(parameters.Has({"-loop", "-LOOP"})),
      info_mode_(parameters.Has({"-info", "-INFO"})),
      start_xmi_name_(StartXmiName(parameters)),
      copy_destination_(parameters.FirstName().value_or(R"(c:\temp)")) {
  WriteLine(traits.title, std::string(traits.blanks_behind_title, ' '),
            AsksForUsage(parameters) ? "" : "(h für Hilfe)");
}

void XmiBrowser::CheckRequirements() {
  if (!player_.LoadBuiltInDriver(traits_.driver)) FailWithMusicError();
  if (!HasCommandInterpreter()) Fail(kNoCommandInterpreter, 1);
}

void XmiBrowser::UseDriverFile(const std::string& name) {
  if (!player_.ReplaceDriver(name)) FailWithMusicError();
}

void XmiBrowser::SetTimeLimit(int32_t seconds) {
  time_limit_.Set(std::lround(seconds * 100.0 * engine_.PlayTimeFactor));
}

Path XmiBrowser::FirstBank(std::string_view extension, int exit_code) const {
  const std::string mask = Concat('*', extension);
  const std::vector<DirectoryEntry> banks = FindFiles(mask);
  if (banks.empty()) {
    Fail(Concat("Die Instrumentedatei (", UpperCase(mask), ") konnte nicht gefunden werden."), exit_code);
  }
  return banks.front().path;
}

void XmiBrowser::Walk(const Path& bank) {
  SetLongMode(long_mode_);
  do {
    pass_has_played_ = false;
    WalkOnce(bank);
  } while (long_mode_ && pass_has_played_);
}

void XmiBrowser::WalkOnce(const Path& bank) {
  for (const DirectoryEntry& file : FindFiles(Concat('*', kXmiExtension))) {
    Write(XmiNameAndSize(file));
    if (start_xmi_name_ && *start_xmi_name_ != FoldCase(file.name)) {
      Write(" skipped.");
    } else {
      start_xmi_name_.reset();
      PlayOneXmi(file, bank);
    }
    WriteLine();
  }
}

void XmiBrowser::PlayOneXmi(const DirectoryEntry& file, const Path& bank) {
  const int count = engine_.GetXmiSequenceCount(file.path);
  if (long_mode_) ClearScreen();
  for (int index = 0; index < std::max(count, 1); ++index) {
    const bool is_loaded =
        index == 0 ? engine_.LoadXmi(file.path, bank) : engine_.LoadXmiSequence(file.path, bank, index);
    if (!is_loaded) return PrintMusicError();
    if (info_mode_ && index == 0) ShowInfo(file);
    if (count > 1 && !long_mode_) {
      Write("\n       ", file.name, " hat mehrere Tracks: Track ", index + 1, " von ", count);
    }

    const std::optional<Key> command = PlaySequence(file);
    if (!command) return PrintMusicError();
    RunFileCommand(*command, file.path);
    if (!engine_.StopMusic()) return PrintMusicError();
    if (!engine_.ReleaseXmi()) FailWithMusicError();
    if (*command == kQuit) Halt(0);
    if (*command != kNextSequence) return;
  }
}

// Returns the command that ends the sequence's turn, or nothing when the engine has failed.
std::optional<Key> XmiBrowser::PlaySequence(const DirectoryEntry& file) {
  if (!Restart()) return std::nullopt;
  while (const std::optional<Key> command = NextCommand()) {
    switch (*command) {
      case kNextSequence:
      case kEnter:
      case 'C':
      case 'X':
      case kQuit: return command;
      case kEsc: return kQuit;
      case 'R':
        if (!Restart()) return std::nullopt;
        break;
      case 'L': ToggleLoopMode(); break;
      case 'O': SetLongMode(!long_mode_); break;
      case 'Z': time_limit_.Set(std::nullopt); break;
      case '+': ChangeVolume(+1); break;
      case '-': ChangeVolume(-1); break;
      case 'H': ShowXmiBrowserKeys(); break;
      case 'I': ShowInfo(file); break;
      case 'S': OpenXmiBrowserShell(file); break;
      default: break;
    }
  }
  return std::nullopt;
}

bool XmiBrowser::Restart() {
  if (engine_.GetXmiStatus() != SequenceStatus::Stopped && !engine_.StopMusic()) return false;
  if (!player_.Start()) return false;
  time_limit_.StartCounting();
  return true;
}

// The time limit goes on counting.
bool XmiBrowser::Repeat() {
  if (!engine_.StopMusic()) return false;
  player_.machine.Pass(kPauseBeforeRepeat);
  return player_.Start();
}

// A key, or the blank when it is time to go on. The scan code of an extended key counts as a character, so
// PgDn quits.
std::optional<Key> XmiBrowser::NextCommand() {
  std::optional<Key> key;
  while (!key) {
    if (!player_.HasJustStarted()) pass_has_played_ = true;
    if (loop_mode_ && player_.IsFinished() && !Repeat()) return std::nullopt;
    const bool is_over = player_.IsFinished() && !loop_mode_;
    if (!keyboard_.KeyPressed() && (time_limit_.HasRunOut() || (is_over && long_mode_))) return kNextSequence;
    key = is_over ? keyboard_.ReadKey() : keyboard_.PollKey();
  }
  // A user who skips every file at once still wants the walk to go on.
  pass_has_played_ = true;
  return UpperCase(*key);
}

void XmiBrowser::ToggleLoopMode() {
  loop_mode_ = !loop_mode_;
  WriteLine(loop_mode_ ? "\n  Loop-Modus an." : "\n  Loop-Modus aus.");
}

void XmiBrowser::SetLongMode(bool is_on) {
  if (is_on) HideCursor();
  if (!is_on && long_mode_) ShowCursor();
  long_mode_ = is_on;
}

void XmiBrowser::ChangeVolume(int step) {
  const int volume = engine_.GetXmiVolume() + step;
  if (volume < 0 || volume > kFullVolume) return;
  if (!long_mode_) WriteLine(" Neues Volumen: ", volume);
  engine_.SetXmiVolume(volume);
}

void XmiBrowser::ShowInfo(const DirectoryEntry& file) {
  ShowXmiInfo(file, player_.machine.memory.BlockFrom(engine_.GetXmiImage()));
}

void XmiBrowser::OpenXmiBrowserShell(const DirectoryEntry& file) {
  WriteLine();
  if (long_mode_) ShowCursor();
  RunShell(player_.machine);
  if (long_mode_) {
    HideCursor();
  } else if (traits_.shows_title_after_shell) {
    WriteLine(traits_.title, " -> ", file.name);
  }
}

void XmiBrowser::RunFileCommand(Key command, const Path& file) {
  if (command == 'C') CopyOrComplain(file, copy_destination_);
  if (command == 'X' && ConfirmDelete(keyboard_)) DeleteOrComplain(file);
}

void XmiBrowser::ShowXmiBrowserKeys() const {
  Write(kKeyHelp, traits_.own_key_help, "      q - Quit(", traits_.name, " beenden)");
}

void XmiBrowser::WriteErrorReport() const {
  Write(ErrorReportHead(player_.ErrorNumber()), " =");
  engine_.ShowMusicError();
}

void XmiBrowser::PrintMusicError() const {
  WriteErrorReport();
  WriteLine();
}

void XmiBrowser::FailWithMusicError() const {
  WriteErrorReport();
  Fail("", player_.ErrorNumber());
}

void XmiBrowser::Fail(std::string_view message, int exit_code) const {
  Write(message, traits_.ends_last_line ? "\n" : "");
  Halt(exit_code);
}
