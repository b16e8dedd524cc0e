/*
 * Keeps two changes to the terminal, unbuffered keys and a hidden cursor, in flags, so that
 * `RestoreTerminal` can undo whichever is in force. `Suspend` handles Ctrl+Z: it undoes both,
 * stops the process and, once continued in the foreground, hides the cursor again. Either change
 * installs that handler before it sets its flag.
 */
#include "platform/dos/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "platform/dos/signals.h"

namespace {

constexpr std::string_view kShowCursor = "\x1B[?25h";
constexpr std::string_view kHideCursor = "\x1B[?25l";
constexpr int kNowhere = -1;

termios usual_mode;
volatile std::sig_atomic_t keys_claimed = 0;
volatile std::sig_atomic_t cursor_hidden_on = kNowhere;

void Send(int descriptor, std::string_view code) {
  [[maybe_unused]] const ssize_t ignored = write(descriptor, code.data(), code.size());
}

// The keys are claimed again by the next look at the keyboard.
void Suspend(int /*signal*/) {
  const int saved_errno = errno;
  const int hidden_on = cursor_hidden_on;
  RestoreTerminal();

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  std::signal(SIGTSTP, SIG_DFL);
  // A signal is blocked while its handler runs, so without this the raise would stay pending and
  // the process would run on.
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);

  HandleSignal(SIGTSTP, Suspend);
  if (hidden_on != kNowhere && IsForegroundJob()) SetTerminalCursor(hidden_on, false);
  errno = saved_errno;
}

}  // namespace

bool ClaimTerminalKeys() {
  if (!IsForegroundJob()) return false;
  // A second claim must not read the mode again, or `usual_mode` would hold the changed one.
  if (keys_claimed || tcgetattr(STDIN_FILENO, &usual_mode) != 0) return true;
  termios mode = usual_mode;
  mode.c_lflag &= ~(ICANON | ECHO);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  HandleSignal(SIGTSTP, Suspend);
  // Set before the mode changes, so that a Ctrl+Z between the two steps still restores it.
  keys_claimed = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
  return true;
}

void ReleaseTerminalKeys() {
  if (keys_claimed && IsForegroundJob()) tcsetattr(STDIN_FILENO, TCSANOW, &usual_mode);
  keys_claimed = 0;
}

bool IsForegroundJob() {
  const pid_t owner = tcgetpgrp(STDIN_FILENO);
  // The call gives -1 where standard input is no terminal, which counts as foreground.
  return owner <= 0 || owner == getpgrp();
}

void SetTerminalCursor(int descriptor, bool visible) {
  if (!visible) HandleSignal(SIGTSTP, Suspend);
  cursor_hidden_on = visible ? kNowhere : descriptor;
  Send(descriptor, visible ? kShowCursor : kHideCursor);
}

void RestoreTerminal() {
  ReleaseTerminalKeys();
  if (cursor_hidden_on != kNowhere) SetTerminalCursor(cursor_hidden_on, true);
}
