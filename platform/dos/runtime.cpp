/*
 * Runs a program's main block and settles how the process ends. Halts and run-time errors are
 * exceptions, so the stack unwinds and exit procedures, which run in destructors, get their turn.
 * Each end is caught and weighed against the shared outcome, from which RunProgram takes the
 * report and exit code once the terminal is restored. Signals join the same route through
 * CheckSignals.
 */
#include "platform/dos/runtime.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "platform/dos/console.h"
#include "platform/dos/signals.h"
#include "platform/dos/terminal.h"

namespace {

struct ProgramEnd {
  int exit_code = 0;
  std::string report;
  std::string cause;  // Only a run-time error has one.
};

struct KnownCause {
  int system_error;
  // Empty where the system error has no fixed DOS counterpart; SystemCallFailed then uses its
  // caller's choice.
  std::optional<DosError> error;
  std::string_view text;
};

constexpr KnownCause kKnownCauses[] = {
    {ENOENT, DosError::FileNotFound, "Datei oder Verzeichnis nicht gefunden"},
    {ENOTDIR, DosError::PathNotFound, "Pfad nicht gefunden"},
    {ENAMETOOLONG, DosError::PathNotFound, "Name ist zu lang"},
    {EMFILE, DosError::TooManyOpenFiles, "Zu viele offene Dateien"},
    {EACCES, DosError::AccessDenied, "Zugriff verweigert"},
    {EPERM, DosError::AccessDenied, "Zugriff verweigert"},
    {EROFS, DosError::AccessDenied, "Datenträger ist schreibgeschützt"},
    {EISDIR, DosError::AccessDenied, "Das ist ein Verzeichnis"},
    {EBUSY, std::nullopt, "Datei ist belegt"},
    {ENOSPC, DosError::WriteFault, "Datenträger ist voll"},
    {EDQUOT, DosError::WriteFault, "Datenträger ist voll"},
    {EFBIG, DosError::WriteFault, "Datei wird zu gross"},
    {EIO, std::nullopt, "Ein-/Ausgabefehler"},
    {ENOMEM, std::nullopt, "Zu wenig Speicher"},
    {ESTALE, std::nullopt, "Die Datei ist auf dem entfernten Rechner nicht mehr da"},
    {EINTR, std::nullopt, "Unterbrochen"},
    {ELOOP, DosError::PathNotFound, "Die Verweise führen im Kreis"},
    {EXDEV, std::nullopt, "Liegt auf einem anderen Datenträger"},
    {ETXTBSY, std::nullopt, "Datei ist belegt"},
};

ProgramEnd outcome;
// Ends met by exit procedures while the stack unwinds for an end that has not been recorded yet, which came
// first.
std::vector<ProgramEnd> ends_while_unwinding;
int signal_deferrals = 0;

ProgramEnd ErrorEnd(DosError error, std::string_view file, std::string_view cause) {
  const int number = static_cast<int>(error);
  return {number, Concat("Laufzeitfehler ", number, " bei ", file, ": ", cause, "."), std::string(cause)};
}

void RecordEnd(const ProgramEnd& end) {
  // A report, once recorded, is final. Without one, a later failure replaces the outcome, but a
  // normal end does not hide an earlier code: after Halt(2), exit code 0 changes nothing, while a
  // run-time error takes over.
  if (outcome.report.empty() && (end.exit_code != 0 || outcome.exit_code == 0)) outcome = end;
}

// The first failure is the one that the user hears of; later ones are mostly its consequences. An exit
// procedure that runs while the stack unwinds comes after the end that unwinds it, which is caught later.
void RunAndRecordEnd(const std::function<void()>& action) {
  const bool is_unwinding = std::uncaught_exceptions() > 0;
  const size_t earlier_ends = ends_while_unwinding.size();
  ProgramEnd end;
  try {
    action();
  } catch (const ProgramEnd& thrown) {
    end = thrown;
  } catch (const std::bad_alloc&) {
    end = ErrorEnd(DosError::OutOfMemory, "Speicheranforderung", "Nicht genug Speicher frei");
  }
  // The action's own end goes in front of those met while it unwound. If the main block fails with
  // a run-time error and an exit procedure then calls Halt(1), the list is first {Halt}, then
  // {error, Halt}, so the error is recorded first and stays.
  ends_while_unwinding.insert(ends_while_unwinding.begin() + static_cast<ptrdiff_t>(earlier_ends), end);
  if (is_unwinding) return;
  for (const ProgramEnd& each : std::exchange(ends_while_unwinding, {})) RecordEnd(each);
}

}  // namespace

int RunProgram(int argc, char** argv, const std::function<void(const Parameters&)>& main_block) {
  outcome = {};
  ends_while_unwinding.clear();
  CatchSignals();
  RunAndRecordEnd([&] {
    OpenConsole();
    // Declared after OpenConsole, so the console is closed only if opening it did not throw.
    const ExitProcedure close_console(CloseConsole);
    main_block(Parameters({argv + std::min(argc, 1), argv + argc}));
  });
  RestoreTerminal();
  if (PendingSignal() != 0) EndByPendingSignal();
  if (!outcome.report.empty()) WriteErrorLine(outcome.report);
  // Keeps the low eight bits: 256 becomes 0, and -1 becomes 255.
  return outcome.exit_code & 0xFF;
}

void Halt(int exit_code) { throw ProgramEnd{exit_code}; }

void HaltWithReport(int exit_code, std::string report) { throw ProgramEnd{exit_code, std::move(report)}; }

void RuntimeError(DosError error, std::string_view file, std::string_view cause) {
  throw ErrorEnd(error, file, cause);
}

std::string SystemErrorText(int system_error) {
  for (const KnownCause& known : kKnownCauses) {
    if (known.system_error == system_error) return std::string(known.text);
  }
  return std::strerror(system_error);
}

void SystemCallFailed(DosError otherwise, std::string_view file) {
  // Saved first, as later library calls may change errno. EACCES gives AccessDenied whatever the
  // caller passes; EIO gives `otherwise`.
  const int system_error = errno;
  for (const KnownCause& known : kKnownCauses) {
    if (known.system_error == system_error) RuntimeError(known.error.value_or(otherwise), file, known.text);
  }
  RuntimeError(otherwise, file, std::strerror(system_error));
}

std::optional<std::string> FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    // Halts carry no cause and must go on to end the program; only run-time errors turn into a
    // text.
    if (end.cause.empty()) throw;
    return end.cause;
  }
  return std::nullopt;
}

void CheckSignals() {
  if (PendingSignal() != 0 && signal_deferrals == 0) Halt(1);
}

// A counter and not a flag, so that these scopes can nest.
SignalsPutOff::SignalsPutOff() { ++signal_deferrals; }

SignalsPutOff::~SignalsPutOff() { --signal_deferrals; }

ExitProcedure::~ExitProcedure() {
  // Keeps CheckSignals from throwing in the middle of the cleaning up; RunProgram looks for a
  // pending signal afterwards.
  const SignalsPutOff signals_put_off;
  RunAndRecordEnd(procedure_);
}
