#include "platform/dos/draft.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dos/text.h"

namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kModeBits = 07777;

// The access ACL, as the kernel keeps it among the extended attributes.
constexpr std::string_view kAccessAcl = "system.posix_acl_access";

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

// The owner, and the group where this writer belongs to it; what the writer may not set stays its own.
void TakeOwner(const Descriptor& file, const struct stat& earlier) {
  if (fchown(file.Number(), earlier.st_uid, earlier.st_gid) != 0) fchown(file.Number(), -1, earlier.st_gid);
}

// The user's attributes and the access ACL. Security labels and file capabilities (security.*) and the
// superuser's own attributes (trusted.*) would carry rights onto new contents, and stay behind.
bool IsTakenOver(std::string_view attribute) {
  return attribute.starts_with("user.") || attribute == kAccessAcl;
}

// What a call of the xattr family fills, asked first for its size, which may grow in between.
std::optional<std::string> ReadAttributes(const std::function<ssize_t(char*, size_t)>& read) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string bytes(size, '\0');
    const ssize_t filled = read(bytes.data(), bytes.size());
    if (filled >= 0) return bytes.substr(0, filled);
    if (errno != ERANGE) return std::nullopt;
  }
}

// The names in a list that the host gives, each ended by a zero byte, that the draft takes over.
std::vector<std::string> TakenOverNames(const std::optional<std::string>& list) {
  std::vector<std::string> names;
  for (size_t start = 0; list && start < list->size();) {
    const size_t end = std::min(list->find('\0', start), list->size());
    if (IsTakenOver(std::string_view(*list).substr(start, end - start))) {
      names.push_back(list->substr(start, end - start));
    }
    start = end + 1;
  }
  return names;
}

// Also takes away an ACL that the earlier file lacked, such as a folder's default ACL gives a new file.
void TakeAttributes(const Descriptor& file, const Path& target) {
  const std::string& path = target.Host();
  const std::vector<std::string> earlier = TakenOverNames(
      ReadAttributes([&](char* list, size_t size) { return listxattr(path.c_str(), list, size); }));
  for (const std::string& name : earlier) {
    const auto value = ReadAttributes(
        [&](char* bytes, size_t size) { return getxattr(path.c_str(), name.c_str(), bytes, size); });
    if (value) fsetxattr(file.Number(), name.c_str(), value->data(), value->size(), 0);
  }
  const std::vector<std::string> own = TakenOverNames(
      ReadAttributes([&](char* list, size_t size) { return flistxattr(file.Number(), list, size); }));
  for (const std::string& name : own) {
    if (std::ranges::find(earlier, name) == earlier.end()) fremovexattr(file.Number(), name.c_str());
  }
}

// Last, since a change of owner clears the setuid and setgid bits, and an ACL sets the group's. A setuid or
// setgid bit stays only where it still names the earlier owner or group.
mode_t ModeToTake(const Descriptor& file, const struct stat& earlier) {
  struct stat now = {};
  mode_t mode = earlier.st_mode & kModeBits;
  if (fstat(file.Number(), &now) != 0 || now.st_uid != earlier.st_uid) mode &= ~S_ISUID;
  if (now.st_gid != earlier.st_gid) mode &= ~S_ISGID;
  return mode;
}

// Each step can undo the one before, hence their order.
void TakeOver(const Descriptor& file, const Path& target, const std::optional<struct stat>& earlier) {
  if (!earlier) return;
  TakeOwner(file, *earlier);
  TakeAttributes(file, target);
  fchmod(file.Number(), ModeToTake(file, *earlier));
}

// Until it has the earlier file's group and ACL, group and others would be the wrong ones; the owner's part
// of the earlier mode is never wider than that mode.
mode_t CreationMode(const std::optional<struct stat>& earlier) {
  return earlier ? earlier->st_mode & S_IRWXU : kNewFileMode;
}

// A link that the draft replaces, as `mv` does, leaves it nothing to take over: the file behind it stays.
std::optional<struct stat> StatusOf(const Path& target) {
  struct stat status = {};
  if (lstat(target.Host().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return status;
}

// Giving a nameless file a name by its descriptor alone takes a privilege; its entry in /proc does not.
bool GiveName(const Descriptor& file, int folder, const std::string& name) {
  if (linkat(file.Number(), "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  const std::string entry = Concat("/proc/self/fd/", file.Number());
  return linkat(AT_FDCWD, entry.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A file that is locked before it gets the first free name. Not every file system can make one.
Descriptor CreateLockedThenNamed(const Path& target, const std::optional<struct stat>& earlier, int folder,
                                 std::string& name) {
  Descriptor file(
      open(target.Parent().Host().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, CreationMode(earlier)));
  if (!file.IsOpen() || flock(file.Number(), LOCK_EX | LOCK_NB) != 0) return Descriptor();
  TakeOver(file, target, earlier);
  for (int attempt = 0;; ++attempt) {
    name = DraftName(getpid(), attempt);
    if (GiveName(file, folder, name)) return file;
    if (errno != EEXIST) return Descriptor();
  }
}

// Elsewhere the draft is locked a moment after it has got its name; until then its age keeps every sweep
// away, and so it does where the file system has no locks, whose refusal is therefore no failure: no sweep
// takes a file so new.
Descriptor CreateNamedThenLocked(const Path& target, const std::optional<struct stat>& earlier, int folder,
                                 std::string& name) {
  for (int attempt = 0;; ++attempt) {
    name = DraftName(getpid(), attempt);
    Descriptor file(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                           CreationMode(earlier)));
    if (file.IsOpen()) {
      (void)flock(file.Number(), LOCK_EX | LOCK_NB);
      TakeOver(file, target, earlier);
      return file;
    }
    if (errno != EEXIST) return file;
  }
}

}  // namespace

std::optional<Draft> Draft::Create(const Path& target, Naming naming) {
  // Only named, not read: a folder that its users may write into but not list takes outputs too.
  const Descriptor folder(open(target.Parent().Host().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.IsOpen()) return std::nullopt;
  const auto earlier = StatusOf(target);
  std::string name;
  Descriptor writer;
  if (naming == Naming::WhenLocked) writer = CreateLockedThenNamed(target, earlier, folder.Number(), name);
  if (!writer.IsOpen()) writer = CreateNamedThenLocked(target, earlier, folder.Number(), name);
  if (!writer.IsOpen()) return std::nullopt;
  Descriptor lock(fcntl(writer.Number(), F_DUPFD_CLOEXEC, 0));
  if (!lock.IsOpen()) {
    const int cause = errno;
    unlinkat(folder.Number(), name.c_str(), 0);
    errno = cause;
    return std::nullopt;
  }
  const auto mode = earlier ? std::optional(ModeToTake(writer, *earlier)) : std::nullopt;
  return Draft(target.Parent().Child(name), std::move(writer), std::move(lock), mode);
}

Draft::~Draft() {
  if (!is_renamed_) unlink(location_.Host().c_str());
}

// Not every file system can rename without replacing; there a name that nobody holds is taken, and only this
// process makes drafts of its own number.
bool Draft::TakeAnotherName() {
  const Path folder = location_.Parent();
  for (int attempt = 0;; ++attempt) {
    const Path next = folder.Child(DraftName(getpid(), attempt));
    if (next.Leaf() == location_.Leaf()) continue;
    int renamed =
        renameat2(AT_FDCWD, location_.Host().c_str(), AT_FDCWD, next.Host().c_str(), RENAME_NOREPLACE);
    struct stat taken = {};
    if (renamed != 0 && errno == EINVAL && lstat(next.Host().c_str(), &taken) != 0 && errno == ENOENT) {
      renamed = std::rename(location_.Host().c_str(), next.Host().c_str());
    } else if (renamed != 0 && errno == EINVAL) {
      errno = EEXIST;
    }
    if (renamed == 0) {
      location_ = next;
      return true;
    }
    if (errno != EEXIST) return false;
  }
}

// In this order: a crash after a rename of data that are not yet on the disk leaves an empty file, neither
// the old one nor the new. A file system that cannot be asked to flush a file (EINVAL) has no other way.
bool Draft::RenameOnto(const Path& target) {
  // A write by a writer without CAP_FSETID has taken the setuid and setgid bits away.
  if (mode_) fchmod(lock_.Number(), *mode_);
  if ((fsync(lock_.Number()) != 0 && errno != EINVAL) ||
      std::rename(location_.Host().c_str(), target.Host().c_str()) != 0) {
    return false;
  }
  is_renamed_ = true;
  lock_ = Descriptor();
  return FlushDirectory(target.Parent());
}

// A folder that the writer may write into but not read, such as a drop box, cannot be opened to be flushed;
// any other failure to open it is one to flush it.
bool FlushDirectory(const Path& directory) {
  const Descriptor entries(open(directory.Host().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!entries.IsOpen()) return errno == EACCES;
  int flushed = 0;
  do {
    flushed = fsync(entries.Number());
  } while (flushed != 0 && errno == EINTR);
  return flushed == 0 || errno == EINVAL;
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
