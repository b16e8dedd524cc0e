// A signal that ends the program is only noted; the run time acts on it at the next call of `CheckSignals`.
#pragma once

void CatchSignals();

// The number of the first such signal, or 0.
int PendingSignal();

[[noreturn]] void EndByPendingSignal();

// Installs a handler that interrupts blocking calls, unless our parent asked for the signal to be ignored.
void HandleSignal(int number, void (*handler)(int));

// While one exists, Ctrl+C and Ctrl+\ are meant for a child process.
class KeyboardSignalsForChild {
 public:
  KeyboardSignalsForChild();
  KeyboardSignalsForChild(const KeyboardSignalsForChild&) = delete;
  KeyboardSignalsForChild& operator=(const KeyboardSignalsForChild&) = delete;
  ~KeyboardSignalsForChild();
};
