/*
 * Turns signals into flags that ordinary code reads. `NoteSignal` may break in anywhere, so it
 * just stores the first number in `pending_signal`; the program polls that with `PendingSignal`
 * and leaves through `EndByPendingSignal`. `KeyboardSignalsForChild` sets a second flag, which
 * makes the handler drop SIGINT and SIGQUIT.
 */
#include "platform/dos/signals.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t child_has_keyboard = 0;

void NoteSignal(int number) {
  const bool for_child = child_has_keyboard && (number == SIGINT || number == SIGQUIT);
  if (pending_signal == 0 && !for_child) pending_signal = number;
}

}  // namespace

void CatchSignals() {
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) HandleSignal(number, NoteSignal);
  // A file size limit is then a failed write like any other.
  HandleSignal(SIGXFSZ, [](int) {});
}

int PendingSignal() { return pending_signal; }

void EndByPendingSignal() {
  // Back on its default action, the signal kills the process, and the parent sees which one it
  // was. Should the raise return, the exit code still tells: 128 + 15 = 143 for SIGTERM.
  std::signal(pending_signal, SIG_DFL);
  std::raise(pending_signal);
  std::_Exit(128 + pending_signal);
}

void HandleSignal(int number, void (*handler)(int)) {
  struct sigaction action = {};
  struct sigaction before = {};
  action.sa_handler = handler;
  sigaction(number, &action, &before);
  if (before.sa_handler == SIG_IGN) sigaction(number, &before, nullptr);
}

KeyboardSignalsForChild::KeyboardSignalsForChild() { child_has_keyboard = 1; }

KeyboardSignalsForChild::~KeyboardSignalsForChild() { child_has_keyboard = 0; }
