// How a program starts and ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/parameters.h"

// Runs a program's main block and returns its exit code: 0, or the low byte of what `Halt` was given.
// After a signal it does not return, but ends the process by that signal.
int RunProgram(int argc, char** argv, const std::function<void(const Parameters&)>& main_block);

// Ends the program. The stack unwinds, so exit procedures run and unfinished outputs are dropped.
[[noreturn]] void Halt(int exit_code);

// Ends the program with one line on standard error.
[[noreturn]] void HaltWithReport(int exit_code, std::string report);

enum class DosError {
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  ReadFault = 100,
  WriteFault = 101,
  OutOfMemory = 203,
};

// The run-time error report; the number is the exit code.
[[noreturn]] void RuntimeError(DosError error, std::string_view file, std::string_view cause);

// The same for the system call that has just failed. `otherwise` serves where DOS has no number for the
// cause.
[[noreturn]] void SystemCallFailed(DosError otherwise, std::string_view file);

// What a system error number means, as the report says it.
std::string SystemErrorText(int system_error);

// Runs `action` with input/output checking off: a run-time error ends only the action, and its cause is
// returned.
std::optional<std::string> FailureOf(const std::function<void()>& action);

// Halts if a signal has asked the program to end. Everything in this layer that takes time calls it.
void CheckSignals();

// While one exists, `CheckSignals` lets the work at hand be finished.
class SignalsPutOff {
 public:
  SignalsPutOff();
  SignalsPutOff(const SignalsPutOff&) = delete;
  SignalsPutOff& operator=(const SignalsPutOff&) = delete;
  ~SignalsPutOff();
};

// A member of the exit chain. The procedure runs when its owner goes out of scope, however the program
// ends, so the chain runs in the reverse order of hooking. Declare it behind the members that it uses.
class ExitProcedure {
 public:
  explicit ExitProcedure(std::function<void()> procedure) : procedure_(std::move(procedure)) {}
  ExitProcedure(const ExitProcedure&) = delete;
  ExitProcedure& operator=(const ExitProcedure&) = delete;
  ~ExitProcedure();

 private:
  std::function<void()> procedure_;
};
