/*
 * Carries out three commands of a DOS prompt on the host: running a shell, copying a file into a
 * directory and deleting a file. The shell runs as a child process that is polled, so signals and
 * background work are still served meanwhile. A copy is written, flushed, compared with its source
 * and only then committed. The copy and delete commands turn a failure into a message and a false
 * result.
 */
#include "platform/dos/command_interpreter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/dos/console.h"
#include "platform/dos/environment.h"
#include "platform/dos/files.h"
#include "platform/dos/runtime.h"
#include "platform/dos/signals.h"
#include "platform/dos/terminal.h"

namespace {

constexpr std::chrono::milliseconds kShellCheckInterval(10);
constexpr size_t kCopyBlockSize = 65535;

std::optional<pid_t> StartShell() {
  std::string program = GetEnvironment("COMSPEC");
  const std::array<char*, 2> arguments = {program.data(), nullptr};
  pid_t shell = 0;
  if (posix_spawnp(&shell, program.c_str(), nullptr, nullptr, arguments.data(), environ) != 0) {
    return std::nullopt;
  }
  return shell;
}

// A shell that is killed does not hand the terminal back.
void TakeTerminalBack() {
  // Setting the foreground group from a background group raises SIGTTOU, which by default would
  // stop this process. It is therefore ignored for just this call.
  const auto before = std::signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, getpgrp());
  std::signal(SIGTTOU, before);
}

bool HaveSameContent(const Path& first, const Path& second) {
  InputFile one(first);
  InputFile other(second);
  if (one.Size() != other.Size()) return false;
  for (uint64_t position = 0; position < one.Size(); position += kCopyBlockSize) {
    if (one.ReadAt(position, kCopyBlockSize) != other.ReadAt(position, kCopyBlockSize)) return false;
  }
  return true;
}

// The date is part of what a collector keeps.
void CopyDate(const Path& from, const Path& to) {
  struct stat status = {};
  if (stat(from.Host().c_str(), &status) != 0) return;
  const std::array<timespec, 2> times = {status.st_atim, status.st_mtim};
  utimensat(AT_FDCWD, to.Host().c_str(), times.data(), 0);
}

}  // namespace

void RunShell(Background& background) {
  FlushConsole();
  ReleaseTerminalKeys();
  // Asked before the shell starts, since the shell may change the foreground group. A program that
  // was itself in the background must not seize the terminal afterwards.
  const bool had_terminal = tcgetpgrp(STDIN_FILENO) == getpgrp();
  const KeyboardSignalsForChild keyboard_signals;
  const auto shell = StartShell();
  if (!shell) return;

  bool running = true;
  // `running` is still true if the wait loop is left early, and the shell is then hung up. Once
  // `waitpid` has reaped it, its process number may belong to another process, so no signal may be
  // sent.
  const ExitProcedure end_shell([&] {
    if (running) kill(*shell, SIGHUP);
    if (had_terminal) TakeTerminalBack();
  });
  // With WNOHANG, 0 means that the shell still runs; its number or an error ends the loop.
  while (waitpid(*shell, nullptr, WNOHANG) == 0) {
    CheckSignals();
    if (background.KeepsRealTime()) {
      background.Pass(kShellCheckInterval);
    } else {
      std::this_thread::sleep_for(kShellCheckInterval);
    }
  }
  running = false;
}

void CopyFileInto(const Path& file, const Path& directory) {
  const auto refuse = [&](std::string_view cause) {
    RuntimeError(DosError::AccessDenied, file.Host(), cause);
  };
  if (!directory.IsDirectory()) refuse("Zielverzeichnis nicht gefunden");
  const Path target = DirectorySnapshot(directory).Find(file.Leaf());
  // Refused before the output is opened. The second test also catches a source directory reached
  // by another path.
  if (target.IsSameFile(file) || directory.IsSameFile(file.Parent())) {
    refuse("Datei kann nicht auf sich selbst kopiert werden");
  }
  if (const auto owner = ReservationOf(target)) refuse(Concat("Ziel von ", *owner));
  if (!IsLink(target) && target.IsSpecialFile()) refuse("Das Ziel ist keine gewöhnliche Datei");

  InputFile input(file);
  OutputFile output(target, AtALink::Replace);
  ByteBuffer block(kCopyBlockSize);
  while (input.Remaining() > 0) output.Write(input.Read(block));
  // The comparison reads both files anew, and a mismatch is refused before `Commit`.
  if (!HaveSameContent(file, output.FlushToDisk())) refuse("Die Kopie weicht von der Datei ab");
  output.Commit();
  // The date comes last, as writing would change it again. Failing to set it does not fail the
  // copy.
  CopyDate(file, target);
}

bool CopyCommand(const Path& file, const Path& directory) {
  const auto failure = FailureOf([&] { CopyFileInto(file, directory); });
  WriteLine(failure ? Concat(" Nicht kopiert: ", *failure, ".") : "        1 Datei(en) kopiert");
  return !failure;
}

bool DeleteCommand(const Path& file) {
  const auto failure = FailureOf([&] { EraseFile(file); });
  if (failure) WriteLine(" Nicht gelöscht: ", *failure, ".");
  return !failure;
}
