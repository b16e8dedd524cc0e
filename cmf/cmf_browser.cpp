/*
 * Plays the CMF files of the current directory one after another and lets the keyboard decide what
 * becomes of each. The main routine builds the machine, then the deck, and lets `Walk` hand the
 * files from the chosen one on to `PlayOneCmf`. That starts the music, waits for a key that ends
 * the file's turn, acts on it and unloads the file. The traits choose between the command
 * interpreter and the program's own routines for copying and deleting.
 */
#include "cmf/cmf_browser.h"

#include "cmf/cmf_deck.h"
#include "common/command_line.h"
#include "common/refusal.h"
#include "platform/dos/command_interpreter.h"
#include "platform/dos/console.h"
#include "platform/dos/directory_search.h"

namespace {

constexpr int kNoComspec = 1;
constexpr int kQuitByUser = 19;
constexpr size_t kNameWidth = 14;

constexpr std::string_view kUsage = R"(
spielt alle cmfs im aktuellen Directory ab.
VERWENDUNG:
            Flotrin [dest] [1.cmf]
    dest  -  Verzeichnis in das die Cmfs kopiert werden. Default = c:\temp
    1.cmf -  voller Name des 1.Cmfs, dass gespielt werden soll.
)";

// Each of the three parts begins with a line break and ends without one, so the shell line can
// drop out between the others without leaving a gap.
constexpr std::string_view kFirstKeys = R"(
  space - nächstes cmf spielen
      h - Hilfe(diese Übersicht)
      c - Copy(cmf nach dest kopieren und nächstes spielen)
      r - repeat (cmf nochmal abspielen))";
constexpr std::string_view kShellKey = R"(
      s - Shell öffnen)";
constexpr std::string_view kLastKeys = R"(
      x - lösche das aktuelle cmf und gehe zu nächstem
      q - Quit(Flotrin beenden))";

void ShowCmfBrowserKeys(const CmfBrowserTraits& traits) {
  Write(kFirstKeys, traits.uses_command_interpreter ? kShellKey : "", kLastKeys);
}

class CmfBrowser {
 public:
  CmfBrowser(Machine& machine, CmfDeck& deck, const CmfBrowserTraits& traits, std::string destination)
      : machine_(machine), deck_(deck), traits_(traits), destination_(std::move(destination)) {}

  // The files before the first one are only listed.
  void Walk(std::string first_name) {
    // An empty `first_name` means that playing has begun. For b.cmf, an A.CMF found earlier is
    // only listed; B.CMF empties the name, and it and the files after it are played. A name that
    // matches nothing leaves the whole directory listed and unplayed.
    for (const DirectoryEntry& entry : FindFiles("*.cmf")) {
      Write(NameColumn(entry.name, kNameWidth), entry.size);
      if (FoldCase(entry.name) == FoldCase(first_name)) first_name.clear();
      if (first_name.empty()) {
        PlayOneCmf(entry.path);
      } else {
        WriteLine();
      }
    }
  }

 private:
  void PlayOneCmf(const Path& file) {
    if (machine_.RecordsOnto(file)) return WriteLine(" skipped. (Ziel der Aufnahme)");
    deck_.LoadAndPlay(file);
    const Key command = AwaitLastCommand();
    if (command == 'C') Copy(file);
    // The music plays from the image in memory, so the file can go while it still sounds.
    // Declining the confirmation ends the file's turn too.
    if (command == 'X') Delete(file);
    deck_.StopAndUnload();
    // Halting comes after the unloading, so the music is stopped and its block freed before the
    // program ends.
    if (command == 'Q') Halt(kQuitByUser);
    const bool copy_has_ended_line = command == 'C' && traits_.uses_command_interpreter;
    if (!copy_has_ended_line) WriteLine();
  }

  // Obeys the keys that stay with the file, also after its music is over.
  Key AwaitLastCommand() {
    for (;;) {
      switch (const Key command = ReadCommand()) {
        case 'H': ShowCmfBrowserKeys(traits_); break;
        case 'R': deck_.PlayAgain(); break;
        case 'S': OpenShell(); break;
        case ' ':
        case 'C':
        case 'X':
        case 'Q': return command;
        default: break;
      }
    }
  }

  // The scan code of an extended key counts as a character: cursor up is "H".
  Key ReadCommand() {
    const Key key = machine_.keyboard.ReadKey([this] { return deck_.IsPlaying(); });
    if (key == kEsc) return 'Q';
    // With `LowerOnly` a capital gives no command, which also drops cursor up. With `Either`, h
    // and H both become H.
    const bool is_capital = key >= 'A' && key <= 'Z';
    return is_capital && traits_.key_case == AnswerCase::LowerOnly ? kNoCommand : UpperCase(key);
  }

  void OpenShell() {
    if (!traits_.uses_command_interpreter) return;
    WriteLine();
    RunShell(machine_);
  }

  void Copy(const Path& file) const {
    if (traits_.uses_command_interpreter) {
      CopyCommand(file, destination_);
    } else {
      CopyOrComplain(file, destination_);
    }
  }

  void Delete(const Path& file) {
    if (!ConfirmDelete(machine_.keyboard, traits_.key_case)) return;
    if (traits_.uses_command_interpreter) {
      DeleteCommand(file);
    } else {
      DeleteOrComplain(file);
    }
  }

  Machine& machine_;
  CmfDeck& deck_;
  const CmfBrowserTraits& traits_;
  std::string destination_;
};

void CmfBrowserMain(const Parameters& parameters, const CmfBrowserTraits& traits) {
  const bool wants_usage = AsksForUsage(parameters);
  CmfMachine machine(wants_usage ? Outlets::None : Outlets::FromSettings, traits.unit);
  CmfDeck deck(machine, parameters, traits.unit, " =");
  Write(traits.title);
  // The usage text has to appear without a driver too, so this returns before `RequireDriver`.
  if (wants_usage) {
    Write(kUsage);
    return ShowCmfBrowserKeys(traits);
  }
  WriteLine("(h für Hilfe)");
  // The unit looked for the driver when the deck was built; a failure from then is reported only
  // here.
  deck.RequireDriver();
  if (traits.uses_command_interpreter && !HasCommandInterpreter()) {
    Refuse(kNoComspec, kNoCommandInterpreter, '\n');
  }
  CmfBrowser(machine, deck, traits, parameters[1].empty() ? R"(c:\temp)" : parameters[1]).Walk(parameters[2]);
}

}  // namespace

int RunCmfBrowser(int argc, char** argv, const CmfBrowserTraits& traits) {
  return RunProgram(argc, argv, [&](const Parameters& parameters) { CmfBrowserMain(parameters, traits); });
}
