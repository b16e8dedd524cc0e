#include "common/player_commands.h"

#include "platform/dos/command_interpreter.h"
#include "platform/dos/console.h"
#include "platform/dos/environment.h"
#include "platform/dos/files.h"
#include "platform/dos/runtime.h"

namespace {

void ComplainIfFailing(const std::function<void()>& action) {
  if (FailureOf(action)) Write(" -> Disk Error! ");
}

}  // namespace

Key CommandOf(Key key, Keyboard& keyboard) {
  if (key != kExtendedKey) return UpperCase(key);
  if (keyboard.KeyPressed()) keyboard.ReadKey();
  return kNoCommand;
}

bool ConfirmDelete(Keyboard& keyboard, AnswerCase accepted) {
  Write(" Sicher löschen?");
  for (;;) {
    const Key key = keyboard.ReadAnswer();
    const Key answer = CommandOf(key, keyboard);
    if ((answer == 'J' || answer == 'N') && (accepted == AnswerCase::Either || key != answer)) {
      Write(answer == 'J' ? " ja." : " nein.");
      return answer == 'J';
    }
  }
}

void CopyOrComplain(const Path& file, const Path& directory) {
  ComplainIfFailing([&] { CopyFileInto(file, directory); });
}

void DeleteOrComplain(const Path& file) {
  ComplainIfFailing([&] { EraseFile(file); });
}

bool HasCommandInterpreter() { return !GetEnvironment("COMSPEC").empty(); }

std::string ErrorReportHead(int number, std::string_view lead) {
  return Concat(lead, "FEHLER #", RightAligned(number, 3));
}
