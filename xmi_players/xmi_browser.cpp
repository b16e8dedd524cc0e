/*
 * Plays the XMI files of the current directory one after the other and obeys the keys meanwhile.
 * Walk repeats WalkOnce in long mode; that calls PlayOneXmi for each file, which loads every
 * sequence, lets PlaySequence run until a command ends its turn, and then stops and releases it.
 * The modes in options_ can change by key in the middle of a walk. CheckRequirements has to come
 * before Walk, as it loads the driver. An engine error either skips to the next file or, through
 * FailWithMusicError, ends the program.
 */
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

}  // namespace

XmiBrowserOptions XmiBrowserOptions::Read(const Parameters& parameters) {
  std::optional<std::string> start_name = parameters.ValueAfter({"-e", "-E"});
  // Brought to the form that WalkOnce compares with: -e1 becomes 1.xmi, folded like the names from
  // the directory.
  if (start_name) start_name = FoldCase(WithDefaultExtension(*start_name, kXmiExtension));
  return {.LongMode = parameters.Has({"-long", "-LONG"}),
          .LoopMode = parameters.Has({"-loop", "-LOOP"}),
          .InfoMode = parameters.Has({"-info", "-INFO"}),
          .StartXmiName = start_name,
          .CopyDestination = parameters.FirstName().value_or(R"(c:\temp)")};
}

XmiBrowser::XmiBrowser(const Parameters& parameters, const XmiBrowserTraits& traits)
    : traits_(traits),
      player_(parameters, AsksForUsage(parameters)),
      options_(XmiBrowserOptions::Read(parameters)) {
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
  // Turns seconds into centiseconds and scales them by the factor as it stands at this call: 110
  // seconds give 11000 at a factor of 1, but 5000 at 5/11. A later change of PlayTimeFactor does
  // not alter a limit already set.
  time_limit_.Set(std::lround(seconds * 100.0 * engine_.PlayTimeFactor));
}

Path XmiBrowser::FirstBank(std::string_view extension, int exit_code) const {
  const std::string mask = Concat('*', extension);
  const std::vector<DirectoryEntry> banks = FindFiles(mask);
  if (banks.empty()) {
    Fail(Concat("Die Instrumentedatei (", UpperCase(mask), ") konnte nicht gefunden werden."), exit_code);
  }
  // Fail does not return, so there is at least one bank here.
  return banks.front().path;
}

// Long mode goes round again only if the last pass played something; a directory without an XMI
// that loads would otherwise be searched for ever. SetLongMode is called with the value already
// stored in order to hide the cursor when -long was given.
void XmiBrowser::Walk(const Path& bank) {
  SetLongMode(options_.LongMode);
  do {
    pass_has_played_ = false;
    WalkOnce(bank);
  } while (options_.LongMode && pass_has_played_);
}

void XmiBrowser::WalkOnce(const Path& bank) {
  for (const DirectoryEntry& file : FindFiles(Concat('*', kXmiExtension))) {
    Write(XmiNameAndSize(file));
    if (options_.StartXmiName && *options_.StartXmiName != FoldCase(file.name)) {
      Write(" skipped.");
    } else {
      // Once the start file is met its name is dropped, so the files behind it play too and a
      // further pass begins at the first file. If no name matches, the whole pass is skipped.
      options_.StartXmiName.reset();
      PlayOneXmi(file, bank);
    }
    WriteLine();
  }
}

void XmiBrowser::PlayOneXmi(const DirectoryEntry& file, const Path& bank) {
  if (player_.machine.RecordsOnto(file.path)) return Write(" skipped. (Ziel der Aufnahme)");
  const int count = engine_.GetXmiSequenceCount(file.path);
  if (options_.LongMode) ClearScreen();
  for (int index = 0; index < std::max(count, 1); ++index) {
    if (!Load(file, bank, index)) return PrintMusicError();
    if (options_.InfoMode && index == 0) ShowInfo(file);
    if (count > 1 && !options_.LongMode) {
      Write("\n       ", file.name, " hat mehrere Tracks: Track ", index + 1, " von ", count);
    }

    player_.machine.BeginPlaying(file.path, bank);
    const std::optional<Key> command = PlaySequence(file);
    if (!command) return PrintMusicError();
    // Runs while the sequence is still loaded. Stop and release follow for every command, so that
    // even Q halts only after the engine has let go of the music.
    RunFileCommand(*command, file.path);
    if (!engine_.StopMusic()) return PrintMusicError();
    if (!engine_.ReleaseXmi()) FailWithMusicError();
    if (*command == kQuit) Halt(0);
    // Only the blank leads to the next sequence of this file; Enter, C and X leave the file at
    // once.
    if (*command != kNextSequence) return;
  }
}

// A card that does not answer for this file will not answer for the next, so the walk ends there.
bool XmiBrowser::Load(const DirectoryEntry& file, const Path& bank, int index) {
  const bool is_loaded =
      index == 0 ? engine_.LoadXmi(file.path, bank) : engine_.LoadXmiSequence(file.path, bank, index);
  if (!is_loaded && engine_.MusicError == MusicFault::NoDevice) FailWithMusicError();
  return is_loaded;
}

// Returns the command that ends the sequence's turn, or nothing when the engine has failed.
std::optional<Key> XmiBrowser::PlaySequence(const DirectoryEntry& file) {
  if (!Restart()) return std::nullopt;
  while (const std::optional<Key> command = NextCommand()) {
    switch (*command) {
      // These end the turn and are carried out by PlayOneXmi; the commands further down act here
      // and let the sequence go on.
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
      case 'O': SetLongMode(!options_.LongMode); break;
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
  // Also serves the first start after a load, so it stops the music only if the status is not
  // Stopped already.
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
    // A sequence that ends as soon as it has started does not count as played. In long mode, a
    // pass made up of such sequences therefore ends the walk instead of repeating it.
    if (!player_.HasJustStarted()) pass_has_played_ = true;
    if (options_.LoopMode && player_.IsFinished() && !Repeat()) return std::nullopt;
    // Asks IsFinished afresh, because Repeat may just have started the sequence again.
    const bool is_over = player_.IsFinished() && !options_.LoopMode;
    // A key that is already waiting goes before the automatic change. The time limit holds in loop
    // mode too, where is_over stays false.
    if (!keyboard_.KeyPressed() && (time_limit_.HasRunOut() || (is_over && options_.LongMode))) {
      return kNextSequence;
    }
    key = is_over ? keyboard_.ReadKey() : keyboard_.PollKey();
  }
  // A user who skips every file at once still wants the walk to go on.
  pass_has_played_ = true;
  return UpperCase(*key);
}

void XmiBrowser::ToggleLoopMode() {
  options_.LoopMode = !options_.LoopMode;
  WriteLine(options_.LoopMode ? "\n  Loop-Modus an." : "\n  Loop-Modus aus.");
}

void XmiBrowser::SetLongMode(bool is_on) {
  if (is_on) HideCursor();
  // The cursor is shown again only when long mode was really on, so the old value must be tested
  // before it is overwritten.
  if (!is_on && options_.LongMode) ShowCursor();
  options_.LongMode = is_on;
}

void XmiBrowser::ChangeVolume(int step) {
  const int volume = engine_.GetXmiVolume() + step;
  // A step beyond either end is ignored: at 0, minus gives -1 and nothing is written or set.
  if (volume < 0 || volume > kFullVolume) return;
  if (!options_.LongMode) WriteLine(" Neues Volumen: ", volume);
  engine_.SetXmiVolume(volume);
}

void XmiBrowser::ShowInfo(const DirectoryEntry& file) {
  // Reads the image that the engine holds, so it may be called only between a successful load and
  // the release.
  ShowXmiInfo(file, player_.machine.memory.BlockFrom(engine_.GetXmiImage()));
}

void XmiBrowser::OpenXmiBrowserShell(const DirectoryEntry& file) {
  WriteLine();
  // Long mode keeps the cursor hidden, but the user needs it in the shell; it is hidden again
  // afterwards.
  if (options_.LongMode) ShowCursor();
  RunShell(player_.machine);
  if (options_.LongMode) {
    HideCursor();
  } else if (traits_.shows_title_after_shell) {
    WriteLine(traits_.title, " -> ", file.name);
  }
}

void XmiBrowser::RunFileCommand(Key command, const Path& file) {
  if (command == 'C') CopyOrComplain(file, options_.CopyDestination);
  // If the user declines, the file stays, yet PlayOneXmi moves on to the next one all the same.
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

// Ends the program, and callers such as FirstBank and ChooseBank go on without a check because of
// that.
void XmiBrowser::Fail(std::string_view message, int exit_code) const {
  Write(message, traits_.ends_last_line ? "\n" : "");
  Halt(exit_code);
}
