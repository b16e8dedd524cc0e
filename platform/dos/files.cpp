#include "platform/dos/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/dos/console.h"
#include "platform/dos/draft.h"
#include "platform/dos/runtime.h"
#include "platform/dos/text.h"

namespace {

constexpr size_t kWindowSize = 4096;
constexpr size_t kSmallRead = 512;
constexpr mode_t kNewFileMode = 0666;

// The host gives a deleted file's inode to the next new one, so the path is kept to tell the two apart.
std::map<FileIdentity, Path> files_read;

std::vector<Reservation> reserved_files;

bool WasRead(const Path& path) {
  const auto identity = path.Identity();
  const auto found = identity ? files_read.find(*identity) : files_read.end();
  return found != files_read.end() && found->second.IsSameFile(path);
}

// The flags that keep a file or folder as it is, even from the superuser.
struct Protection {
  bool is_immutable = false;
  bool is_append_only = false;
  // Neither statx nor FS_IOC_GETFLAGS tells them, as on a FUSE view.
  bool is_unknown = false;
};

// Set by a test, on a host whose file systems all tell their flags.
bool are_flags_unread_anyway = false;

// statx tells them without opening the file, where the file system gives them there.
Protection ProtectionOf(const Path& path) {
  if (are_flags_unread_anyway) return {.is_unknown = true};
  constexpr uint64_t kFlags = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
  struct statx told = {};
  if (statx(AT_FDCWD, path.Host().c_str(), 0, STATX_TYPE, &told) == 0 &&
      (told.stx_attributes_mask & kFlags) == kFlags) {
    return {(told.stx_attributes & STATX_ATTR_IMMUTABLE) != 0,
            (told.stx_attributes & STATX_ATTR_APPEND) != 0};
  }
  const Descriptor file(open(path.Host().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  int flags = 0;
  if (!file.IsOpen() || ioctl(file.Number(), FS_IOC_GETFLAGS, &flags) != 0) return {.is_unknown = true};
  return {(flags & FS_IMMUTABLE_FL) != 0, (flags & FS_APPEND_FL) != 0};
}

// Where the flags are unknown, a file that is immutable or append-only is still refused when it is opened
// for writing without O_APPEND (EPERM), through FUSE too. It is opened so without being cut, and closed at
// once, nothing written; only a regular file, since opening a FIFO or a device may do something of its own.
bool RefusesWriting(const Path& path) {
  const Descriptor named(open(path.Host().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat status = {};
  if (!named.IsOpen() || fstat(named.Number(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // The same file, whatever has taken its name since.
  const std::string same = Concat("/proc/self/fd/", named.Number());
  const Descriptor file(open(same.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  return !file.IsOpen() && errno == EPERM;
}

// A file that a mount lies on, as on a file that a container is given from outside: no rename may take its
// place. A link is never one.
bool IsMountPoint(const Path& path) {
  struct statx file = {};
  if (statx(AT_FDCWD, path.Host().c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &file) != 0) return false;
  if ((file.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (file.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
  struct statx folder = {};
  return statx(AT_FDCWD, path.Parent().Host().c_str(), 0, STATX_MNT_ID, &folder) == 0 &&
         (file.stx_mask & folder.stx_mask & STATX_MNT_ID) != 0 && file.stx_mnt_id != folder.stx_mnt_id;
}

bool HasCapability(int capability) {
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> sets = {};
  constexpr int kBitsInASet = 32;
  return syscall(SYS_capget, &header, sets.data()) == 0 &&
         (sets[capability / kBitsInASet].effective >> (capability % kBitsInASet) & 1) != 0;
}

constexpr const char* kUserMap = "/proc/self/uid_map";
constexpr const char* kGroupMap = "/proc/self/gid_map";
constexpr const char* kUserOverflow = "/proc/sys/kernel/overflowuid";
constexpr const char* kGroupOverflow = "/proc/sys/kernel/overflowgid";
// What the kernel shows for an ID that no map holds, where it does not say.
constexpr unsigned long kDefaultOverflow = 65534;
// The map of the first user namespace, which holds every ID.
constexpr unsigned long kEveryId = 4294967295;

unsigned long OverflowId(const char* setting) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(setting, "re"), std::fclose);
  unsigned long id = kDefaultOverflow;
  if (!file || std::fscanf(file.get(), "%lu", &id) != 1) return kDefaultOverflow;
  return id;
}

// Whether an ID that the host gives in a file's status is one of this user namespace's. A map holds ranges of
// IDs inside the namespace, each with the first ID outside that it stands for and their count; an ID from
// outside that no range holds shows as the overflow ID. A container's map often holds that ID as well
// (65536 IDs from 0), and then a file shown with it may be the container's own nobody's or any outsider's,
// which cannot be told apart; it counts as unmapped there, so that such a file is refused before anything is
// written rather than after, also where it was nobody's own. Only in the first namespace, whose one range
// holds every ID, is it always a real owner. A host that tells nothing of its maps has all IDs mapped.
bool IsMapped(unsigned id, const char* map, const char* overflow) {
  const std::unique_ptr<FILE, int (*)(FILE*)> ranges(std::fopen(map, "re"), std::fclose);
  if (!ranges) return true;
  unsigned long inside = 0, outside = 0, count = 0;
  bool is_mapped = false;
  bool holds_every_id = false;
  while (std::fscanf(ranges.get(), "%lu %lu %lu", &inside, &outside, &count) == 3) {
    is_mapped = is_mapped || (id >= inside && id - inside < count);
    holds_every_id = holds_every_id || (inside == 0 && outside == 0 && count == kEveryId);
  }
  return is_mapped && (holds_every_id || id != OverflowId(overflow));
}

bool IsMappedUser(uid_t id) { return IsMapped(id, kUserMap, kUserOverflow); }
bool IsMappedGroup(gid_t id) { return IsMapped(id, kGroupMap, kGroupOverflow); }

// In a folder with the sticky bit the kernel lets only the entry's owner, the folder's, or a writer with
// CAP_FOWNER over the entry's owner and group remove it, or rename another onto it. In a user namespace, as
// in a container, that capability does not reach an owner or group from outside it.
bool IsOthersInStickyFolder(const Path& path) {
  struct stat entry = {};
  struct stat folder = {};
  if (lstat(path.Host().c_str(), &entry) != 0 || stat(path.Parent().Host().c_str(), &folder) != 0 ||
      (folder.st_mode & S_ISVTX) == 0) {
    return false;
  }
  const auto is_writer = [writer = geteuid()](uid_t owner) { return owner == writer && IsMappedUser(owner); };
  return !is_writer(entry.st_uid) && !is_writer(folder.st_uid) &&
         !(HasCapability(CAP_FOWNER) && IsMappedUser(entry.st_uid) && IsMappedGroup(entry.st_gid));
}

// Why the folder lets no rename replace the entry of that name, or remove it, if it does not.
std::optional<std::string_view> WhyFolderForbids(const Path& path) {
  const Protection folder = ProtectionOf(path.Parent());
  if (folder.is_immutable) return "Das Verzeichnis ist unveränderlich";
  if (folder.is_append_only) return "Aus dem Verzeichnis darf nichts entfernt werden";
  if (IsOthersInStickyFolder(path)) return "In diesem Verzeichnis darf nur ihr Besitzer die Datei ersetzen";
  return std::nullopt;
}

// Why the file could not be removed, or replaced by a rename, if it could not. Found here, before anything
// is written, rather than by the rename at the end.
std::optional<std::string_view> WhyProtected(const Path& path) {
  const Protection file = path.Exists() ? ProtectionOf(path) : Protection();
  if (file.is_immutable) return "Datei ist unveränderlich";
  if (file.is_append_only) return "An die Datei darf nur angehängt werden";
  if (file.is_unknown && RefusesWriting(path)) {
    return "Datei ist unveränderlich, oder an sie darf nur angehängt werden";
  }
  if (IsMountPoint(path)) return "Auf der Datei ist ein Dateisystem eingehängt";
  if (const auto cause = WhyFolderForbids(path)) return cause;
  if (path.IsReadOnly()) return "Datei ist schreibgeschützt";
  return std::nullopt;
}

void RefuseFor(const Path& path, std::optional<std::string_view> cause) {
  if (cause) RuntimeError(DosError::AccessDenied, path.Host(), *cause);
}

void RefuseIfProtected(const Path& path) { RefuseFor(path, WhyProtected(path)); }

Descriptor Open(const Path& path, int flags) {
  for (;;) {
    Descriptor file(open(path.Host().c_str(), flags | O_CLOEXEC | O_NOCTTY, kNewFileMode));
    if (file.IsOpen() || errno != EINTR) return file;
    CheckSignals();
  }
}

// Whether this program holds the pipe open for reading, as the shell's `<(...)` gives it one, under whatever
// name: what it wrote there would stay unread, and a full pipe would keep it waiting for ever. A named FIFO
// that it has inherited is read by others too.
bool IsReadHere(const struct stat& pipe) {
  const std::unique_ptr<DIR, int (*)(DIR*)> descriptors(opendir("/proc/self/fd"), closedir);
  if (!descriptors) return false;
  std::array<char, PATH_MAX> target;
  while (const dirent* entry = readdir(descriptors.get())) {
    const std::string link = Concat("/proc/self/fd/", entry->d_name);
    const ssize_t length = readlink(link.c_str(), target.data(), target.size());
    const int number = std::atoi(entry->d_name);
    struct stat status = {};
    if (length > 0 && std::string_view(target.data(), length).starts_with("pipe:") &&
        fstat(number, &status) == 0 && status.st_dev == pipe.st_dev && status.st_ino == pipe.st_ino &&
        (fcntl(number, F_GETFL) & O_ACCMODE) == O_RDONLY) {
      return true;
    }
  }
  return false;
}

// A FIFO keeps its opening waiting until a program reads it, and the wait is said.
Descriptor OpenSpecialFile(const Path& path) {
  struct stat status = {};
  if (stat(path.Host().c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) return Open(path, O_WRONLY);
  if (IsReadHere(status)) {
    RuntimeError(DosError::AccessDenied, path.Host(), "Aus dieser Pipe liest nur das Programm selbst");
  }
  Descriptor file = Open(path, O_WRONLY | O_NONBLOCK);
  if (file.IsOpen()) {
    fcntl(file.Number(), F_SETFL, fcntl(file.Number(), F_GETFL) & ~O_NONBLOCK);
    return file;
  }
  if (errno != ENXIO) return file;
  WriteErrorLine(Concat("Warte auf ein Programm, das aus ", path.Host(), " liest."));
  return Open(path, O_WRONLY);
}

constexpr int kMostLinks = 40;  // As many as the host follows in one name.

// Where a link leads, read from the link's own folder; nothing where it is no link.
std::optional<Path> NextBehind(const Path& link) {
  std::array<char, PATH_MAX> target;
  const ssize_t length = readlink(link.Host().c_str(), target.data(), target.size());
  if (length <= 0) return std::nullopt;
  std::string next(target.data(), length);
  return next.starts_with('/') ? Path::OnHost(std::move(next)) : link.Parent().Child(next);
}

// Set by a test, on a host that does not protect links.
bool are_links_protected_anyway = false;

bool AreLinksProtected() {
  const std::unique_ptr<FILE, int (*)(FILE*)> setting(std::fopen("/proc/sys/fs/protected_symlinks", "re"),
                                                      std::fclose);
  int value = 0;
  return are_links_protected_anyway ||
         (setting && std::fscanf(setting.get(), "%d", &value) == 1 && value != 0);
}

// A link that another user has put into a folder that all may write to and that has the sticky bit, as /tmp,
// could lead the writer onto a file of the writer's own. The writer's links and those of the folder's owner
// are safe.
bool IsPlanted(const Path& link) {
  constexpr mode_t kOpenToAll = S_ISVTX | S_IWOTH;
  struct stat entry = {};
  struct stat folder = {};
  return lstat(link.Host().c_str(), &entry) == 0 && stat(link.Parent().Host().c_str(), &folder) == 0 &&
         (folder.st_mode & kOpenToAll) == kOpenToAll && entry.st_uid != geteuid() &&
         entry.st_uid != folder.st_uid;
}

// SIGKILL leaves a draft behind. The first output in a directory removes such leftovers, once a run.
void SweepOnce(const Path& directory) {
  // By path: a directory that was removed may leave its inode number to another.
  static std::set<std::string> swept;
  std::array<char, PATH_MAX> resolved;
  if (realpath(directory.Host().c_str(), resolved.data()) && swept.insert(resolved.data()).second) {
    SweepDrafts(directory);
  }
}

// Calls `stop` with the path and each name that its links lead to, until it returns true; says whether it
// did.
bool FollowLinks(const Path& path, const std::function<bool(const Path&)>& stop) {
  std::optional<Path> step = path;
  for (int link = 0; step && link <= kMostLinks; ++link) {
    if (stop(*step)) return true;
    step = NextBehind(*step);
  }
  return false;
}

// Where the host protects links so (fs.protected_symlinks), it would not follow such a link for a program
// that opened the name; nor does an output that goes behind it.
void RefuseAPlantedLink(const Path& path) {
  const auto is_planted_link = [](const Path& step) { return IsLink(step) && IsPlanted(step); };
  if (FollowLinks(path, is_planted_link) && AreLinksProtected()) {
    RuntimeError(DosError::AccessDenied, path.Host(),
                 "Dem Verweis eines anderen in einem Verzeichnis, in das alle schreiben, wird nicht gefolgt");
  }
}

}  // namespace

bool IsLink(const Path& path) {
  std::array<char, 1> target;
  return readlink(path.Host().c_str(), target.data(), target.size()) > 0;
}

Path BehindLinks(const Path& path) {
  Path behind = path;
  FollowLinks(path, [&](const Path& step) {
    behind = step;
    return false;
  });
  return behind;
}

void ProtectLinksEvenWhereTheHostDoesNot(bool is_protected) { are_links_protected_anyway = is_protected; }

void ReadNoFlagsEvenWhereTheHostTellsThem(bool is_unread) { are_flags_unread_anyway = is_unread; }

bool AreOneFile(const Path& first, const Path& second) {
  if (first.Exists() || second.Exists()) return first.IsSameFile(second);
  const Path one = BehindLinks(first);
  const Path other = BehindLinks(second);
  return one.Parent().IsSameFile(other.Parent()) && FoldCase(one.Leaf()) == FoldCase(other.Leaf());
}

void ReserveFiles(std::vector<Reservation> reservations) { reserved_files = std::move(reservations); }

// A link that is to be replaced is reserved only where a reserved name is, or leads through, the link itself:
// the file behind it, a device too, is not the copy's place.
std::optional<std::string> ReservationOf(const Path& file) {
  const auto is_at_the_link = [&](const Path& step) {
    return step.Parent().IsSameFile(file.Parent()) && FoldCase(step.Leaf()) == FoldCase(file.Leaf());
  };
  for (const auto& [owner, reserved] : reserved_files) {
    if (IsLink(file) ? FollowLinks(reserved, is_at_the_link) : AreOneFile(file, reserved)) return owner;
  }
  return std::nullopt;
}

bool CanOpen(const Path& path) { return path.IsRegularFile() && Open(path, O_RDONLY).IsOpen(); }

void EraseFile(const Path& path) {
  RefuseIfProtected(path);
  if (unlink(path.Host().c_str()) != 0) SystemCallFailed(DosError::AccessDenied, path.Host());
}

// Without O_NONBLOCK a pipe would keep us waiting before we could refuse it.
InputFile::InputFile(const Path& path) : path_(path), file_(Open(path, O_RDONLY | O_NONBLOCK)) {
  struct stat status = {};
  if (!file_.IsOpen() || fstat(file_.Number(), &status) != 0) {
    SystemCallFailed(DosError::ReadFault, path.Host());
  }
  if (!S_ISREG(status.st_mode)) RuntimeError(DosError::AccessDenied, path.Host(), "Keine gewöhnliche Datei");
  size_ = status.st_size;
  files_read.insert_or_assign(FileIdentity(status.st_dev, status.st_ino), path);
}

bool InputFile::Seek(uint64_t position) {
  position_ = std::min(position, size_);
  return position_ == position;
}

MutableBytes InputFile::Read(MutableBytes buffer) {
  buffer = Slice(buffer, 0, Remaining());
  if (buffer.size() > kSmallRead) {
    ReadFromHost(position_, buffer);
  } else if (!buffer.empty()) {
    if (position_ < window_start_ || position_ + buffer.size() > window_start_ + window_.size()) {
      window_start_ = position_;
      window_.resize(std::min<uint64_t>(kWindowSize, Remaining()));
      ReadFromHost(window_start_, window_);
    }
    std::copy_n(&window_[position_ - window_start_], buffer.size(), buffer.begin());
  }
  position_ += buffer.size();
  return buffer;
}

ByteBuffer InputFile::ReadAt(uint64_t position, uint64_t count) {
  Seek(position);
  ByteBuffer bytes(std::min(count, Remaining()));
  Read(bytes);
  return bytes;
}

void InputFile::ReadFromHost(uint64_t position, MutableBytes buffer) const {
  while (!buffer.empty()) {
    CheckSignals();
    const ssize_t count = pread(file_.Number(), buffer.data(), buffer.size(), static_cast<off_t>(position));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) SystemCallFailed(DosError::ReadFault, path_.Host());
    if (count == 0) RuntimeError(DosError::ReadFault, path_.Host(), "Datei ist kürzer geworden");
    buffer = buffer.subspan(count);
    position += count;
  }
}

OutputFile::OutputFile(const Path& target, AtALink at_a_link) : target_(target) {
  // A link has no permissions or flags of its own, and never is an input: the file in its place is a new one,
  // which takes over nothing from what the link leads to (a folder's mode would make it executable). Its
  // folder's rules still hold, and a draft that an append-only folder keeps could never be removed.
  if (at_a_link == AtALink::Replace && IsLink(target)) {
    RefuseFor(target, WhyFolderForbids(target));
    CreateDraft();
    return;
  }
  if (target.Exists() && !target.IsRegularFile()) {
    file_ = OpenSpecialFile(target);
  } else {
    RefuseAPlantedLink(target);
    target_ = BehindLinks(target);
    // Links that lead round in a circle reach no file, as a path that is not there.
    if (IsLink(target_)) RuntimeError(DosError::PathNotFound, target.Host(), "Die Verweise führen im Kreis");
    RefuseIfProtected(target_);
    CreateDraft();
    return;
  }
  if (!file_.IsOpen()) SystemCallFailed(DosError::WriteFault, target.Host());
}

OutputFile OutputFile::StandardOutput() {
  return {"Standardausgabe", Descriptor(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1))};
}

OutputFile::~OutputFile() = default;

void OutputFile::CreateDraft() {
  const Path directory = target_.Parent();
  if (!directory.IsDirectory()) RuntimeError(DosError::PathNotFound, target_.Host(), "Pfad nicht gefunden");
  SweepOnce(directory);
  auto draft = Draft::Create(target_);
  if (!draft) SystemCallFailed(DosError::WriteFault, target_.Host());
  draft_.emplace(std::move(*draft));
  // Where the folder's flags are unknown, a folder that lets nothing be removed from it refuses the draft's
  // rename at once, as it would refuse the one onto the target at the end. The draft stays there, as every
  // draft would.
  if (ProtectionOf(directory).is_unknown && !draft_->TakeAnotherName() && errno == EPERM) {
    RuntimeError(DosError::AccessDenied, target_.Host(), "Aus dem Verzeichnis darf nichts entfernt werden");
  }
}

void OutputFile::Write(Bytes data) {
  ShowProgress();
  if (!WriteAll(Number(), std::as_bytes(data))) SystemCallFailed(DosError::WriteFault, target_.Host());
}

void OutputFile::Patch(uint64_t position, Bytes data) {
  if (draft_ &&
      pwrite(draft_->Number(), data.data(), data.size(), static_cast<off_t>(position)) != std::ssize(data)) {
    SystemCallFailed(DosError::WriteFault, target_.Host());
  }
}

std::optional<uint64_t> OutputFile::DraftLength() const {
  struct stat status = {};
  if (!draft_ || fstat(draft_->Number(), &status) != 0) return std::nullopt;
  return status.st_size;
}

// Some file systems refuse a cut even to the length that the file already has.
void OutputFile::CutTo(uint64_t length) {
  if (draft_ && DraftLength() != length && ftruncate(draft_->Number(), static_cast<off_t>(length)) != 0) {
    SystemCallFailed(DosError::WriteFault, target_.Host());
  }
}

Path OutputFile::FlushToDisk() {
  if (fsync(Number()) != 0) SystemCallFailed(DosError::WriteFault, target_.Host());
  return draft_ ? draft_->Location() : target_;
}

bool OutputFile::ReplacesAnInput() const { return draft_ && !IsLink(target_) && WasRead(target_); }

void OutputFile::Commit() {
  CheckSignals();
  if (!draft_) {
    if (!file_.Close()) SystemCallFailed(DosError::WriteFault, target_.Host());
    return;
  }
  if (!draft_->CloseWriter()) SystemCallFailed(DosError::WriteFault, target_.Host());
  if (ReplacesAnInput()) {
    RuntimeError(DosError::AccessDenied, target_.Host(), "Das Ziel ist eine der Eingabedateien");
  }
  if (!draft_->RenameOnto(target_)) {
    if (!draft_->IsRenamed()) SystemCallFailed(DosError::WriteFault, target_.Host());
    // The new file stands, but after a crash its folder may still show the old one.
    RuntimeError(
        DosError::WriteFault, target_.Host(),
        Concat("Das Verzeichnis ließ sich nicht auf den Datenträger bringen (", SystemErrorText(errno),
               "); die neue Datei steht, nach einem Absturz vielleicht noch die alte"));
  }
  draft_.reset();
}
