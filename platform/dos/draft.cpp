#include "platform/dos/draft.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/dos/text.h"

namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 0777;

// A draft is named for the process that writes it, ".fernoks-1234-0.tmp", which keeps the names of
// concurrent runs apart. The number tells nothing of whether its writer still runs: it may run in another
// PID namespace or on another host.
constexpr std::string_view kPrefix = ".fernoks-";
constexpr std::string_view kSuffix = ".tmp";

// A writer without a working lock, on a file system that has none, still writes more often than this; a
// draft that has stood for so long is a leftover.
constexpr std::chrono::seconds kLeftoverAge = std::chrono::hours(1);

std::string DraftName(pid_t process, int attempt) { return Concat(kPrefix, process, "-", attempt, kSuffix); }

// A number as `Concat` writes it: decimal digits without a leading zero.
bool IsWrittenNumber(std::string_view digits) {
  constexpr size_t kMostDigits = 9;  // Fits into an int, as a process ID does.
  return !digits.empty() && digits.size() <= kMostDigits && (digits == "0" || digits.front() != '0') &&
         std::ranges::all_of(digits, [](char digit) { return digit >= '0' && digit <= '9'; });
}

bool IsDraftName(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view process = name.substr(0, dash);
  return IsWrittenNumber(process) && process != "0" && IsWrittenNumber(name.substr(dash + 1));
}

bool IsLeftover(const struct stat& status) {
  return S_ISREG(status.st_mode) && std::time(nullptr) - status.st_mtime >= kLeftoverAge.count();
}

void TakePermissions(const Descriptor& file, const Path& target) {
  struct stat earlier = {};
  if (stat(target.Host().c_str(), &earlier) == 0) fchmod(file.Number(), earlier.st_mode & kPermissionBits);
}

// Giving a nameless file a name by its descriptor alone takes a privilege; its entry in /proc does not.
bool GiveName(const Descriptor& file, int folder, const std::string& name) {
  if (linkat(file.Number(), "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  const std::string entry = Concat("/proc/self/fd/", file.Number());
  return linkat(AT_FDCWD, entry.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A file that is locked before it gets the first free name. Not every file system can make one.
Descriptor CreateLockedThenNamed(const Path& target, int folder, std::string& name) {
  Descriptor file(open(target.Parent().Host().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
  if (!file.IsOpen() || flock(file.Number(), LOCK_EX | LOCK_NB) != 0) return Descriptor();
  TakePermissions(file, target);
  for (int attempt = 0;; ++attempt) {
    name = DraftName(getpid(), attempt);
    if (GiveName(file, folder, name)) return file;
    if (errno != EEXIST) return Descriptor();
  }
}

// Elsewhere the draft is locked a moment after it has got its name; until then its age keeps every sweep
// away.
Descriptor CreateNamedThenLocked(const Path& target, int folder, std::string& name) {
  for (int attempt = 0;; ++attempt) {
    name = DraftName(getpid(), attempt);
    Descriptor file(
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, kNewFileMode));
    if (file.IsOpen()) {
      flock(file.Number(), LOCK_EX | LOCK_NB);
      TakePermissions(file, target);
      return file;
    }
    if (errno != EEXIST) return file;
  }
}

}  // namespace

std::optional<Draft> Draft::Create(const Path& target) {
  const Descriptor folder(open(target.Parent().Host().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.IsOpen()) return std::nullopt;
  std::string name;
  Descriptor writer = CreateLockedThenNamed(target, folder.Number(), name);
  if (!writer.IsOpen()) writer = CreateNamedThenLocked(target, folder.Number(), name);
  if (!writer.IsOpen()) return std::nullopt;
  Descriptor lock(fcntl(writer.Number(), F_DUPFD_CLOEXEC, 0));
  if (!lock.IsOpen()) {
    const int cause = errno;
    unlinkat(folder.Number(), name.c_str(), 0);
    errno = cause;
    return std::nullopt;
  }
  return Draft(target.Parent().Child(name), std::move(writer), std::move(lock));
}

Draft::~Draft() {
  if (!is_renamed_) unlink(location_.Host().c_str());
}

bool Draft::RenameOnto(const Path& target) {
  if (std::rename(location_.Host().c_str(), target.Host().c_str()) != 0) return false;
  is_renamed_ = true;
  lock_ = Descriptor();
  return true;
}

void SweepDrafts(const Path& directory) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(directory.Host().c_str()), closedir);
  if (!listing) return;
  const int folder = dirfd(listing.get());
  while (const dirent* entry = readdir(listing.get())) {
    if (!IsDraftName(entry->d_name)) continue;
    struct stat named = {};
    if (fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !IsLeftover(named)) continue;
    // Without O_NONBLOCK a FIFO that took the name since would keep us waiting.
    const Descriptor draft(
        openat(folder, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat opened = {};
    if (!draft.IsOpen() || flock(draft.Number(), LOCK_EX | LOCK_NB) != 0 ||
        fstat(draft.Number(), &opened) != 0 || !IsLeftover(opened)) {
      continue;
    }
    // The name may have been given to another file between the look and the lock.
    if (fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      unlinkat(folder, entry->d_name, 0);
    }
  }
}
