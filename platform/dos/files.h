// Files. Every read, write and close is checked; a failure is a run-time error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/bytes.h"
#include "platform/dos/descriptor.h"
#include "platform/dos/draft.h"
#include "platform/dos/path.h"

// Whether `InputFile` would accept the file: a regular one that we may read.
bool CanOpen(const Path& path);

// The file that a symbolic link leads to, also where there is none yet; any other path as it is. A link in a
// loop stays a link.
Path BehindLinks(const Path& path);
bool IsLink(const Path& path);
// An output does not go behind a link that another user has put into a folder such as /tmp, where the host
// protects links so; for a test on a host that does not, as if it did, until it is called with false.
void ProtectLinksEvenWhereTheHostDoesNot(bool is_protected = true);
// Files and folders are written as where their immutable and append-only flags cannot be read, as on a FUSE
// view; for a test on a host whose file systems tell them, until it is called with false.
void ReadNoFlagsEvenWhereTheHostTellsThem(bool is_unread = true);

// Refuses a file that is marked read-only.
void EraseFile(const Path& path);

// The same file under any spelling or link, or, where neither exists yet, the same name in the same
// directory, which on DOS does not depend on case.
bool AreOneFile(const Path& first, const Path& second);

// A file that the program writes as it ends, and what writes it ("FERNOKS_AUDIO").
struct Reservation {
  std::string owner;
  Path file;
};
// Names the files that are reserved so, all of them anew. No copy may take their place, since it would be
// replaced in its turn.
void ReserveFiles(std::vector<Reservation> reservations);
// What has reserved that file, by `AreOneFile`; for a link, which a copy replaces, what names the link's own
// place, directly or through links.
std::optional<std::string> ReservationOf(const Path& file);

// What an output does where its target is a symbolic link: write the file behind it, as the settings' files
// do, or take the link's own place, as `mv` does.
enum class AtALink { WriteBehind, Replace };

class InputFile {
 public:
  explicit InputFile(const Path& path);

  const Path& Location() const { return path_; }
  uint64_t Size() const { return size_; }
  uint64_t Position() const { return position_; }
  uint64_t Remaining() const { return size_ - position_; }

  // Goes to the end, and returns false, when the position lies beyond it.
  bool Seek(uint64_t position);

  // Fills the buffer, or as much of it as the file has left, and returns the filled part.
  MutableBytes Read(MutableBytes buffer);

  // Up to `count` bytes from `position`, behind which the next read goes on.
  ByteBuffer ReadAt(uint64_t position, uint64_t count);

 private:
  void ReadFromHost(uint64_t position, MutableBytes buffer) const;

  Path path_;
  Descriptor file_;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
  // Serves small reads, so that a walk over many tiny chunks does not ask the host for each.
  ByteBuffer window_;
  uint64_t window_start_ = 0;
};

// Written beside its target and renamed onto it by `Commit`. One that is never committed leaves no trace,
// and a file that this program has read is never replaced. Devices and pipes are written directly.
class OutputFile {
 public:
  explicit OutputFile(const Path& target, AtALink at_a_link = AtALink::WriteBehind);
  static OutputFile StandardOutput();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void Write(Bytes data);

  // Corrects bytes written earlier; does nothing to a device or pipe.
  void Patch(uint64_t position, Bytes data);

  // How many bytes a draft holds on the host, also after a failed write; nothing for a device or pipe.
  std::optional<uint64_t> DraftLength() const;
  // Cuts a draft short; does nothing to a device or pipe.
  void CutTo(uint64_t length);

  // Waits until the data is on the disk, and returns where it can be read before `Commit`.
  Path FlushToDisk();

  void Commit();

  // Whether `Commit` would replace that file, or one that this program has read.
  bool Replaces(const Path& file) const { return draft_ && target_.IsSameFile(file); }
  bool ReplacesAnInput() const;
  // A device or pipe, which takes each write as it comes.
  bool WritesDirectly() const { return !draft_; }
  // Whether `Commit` would take the place of a file that is there.
  bool ReplacesAFile() const { return draft_ && target_.Exists(); }

 private:
  OutputFile(std::string name, Descriptor file)
      : target_(Path::OnHost(std::move(name))), file_(std::move(file)) {}

  void CreateDraft();
  int Number() const { return draft_ ? draft_->Number() : file_.Number(); }

  Path target_;
  std::optional<Draft> draft_;
  // A device or pipe, written directly.
  Descriptor file_;
};
