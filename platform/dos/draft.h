// A file written beside its target under a name of the programs' own, ".fernoks-1234-0.tmp", and renamed
// onto the target once it is complete.
#pragma once

#include <sys/types.h>

#include <optional>
#include <utility>

#include "platform/dos/descriptor.h"
#include "platform/dos/path.h"

// Locked until after its rename, so that another run's sweep, also one in another PID namespace or on another
// host of a shared folder, never takes it for a leftover: from before it has a name where the file system
// makes nameless files, elsewhere from a moment after. On a file system without locks it is not locked at
// all, which fails no write: there, as in that moment, its age keeps every sweep away, which passes over a
// draft that was written to within the hour.
class Draft {
 public:
  // How the draft gets its name: where the file system can make a nameless file, only once it is locked;
  // `AtOnce` is the way of the file systems that cannot, which the tests ask for.
  enum class Naming { WhenLocked, AtOnce };

  // Creates the draft in the target's directory. Where there is a file to replace, the draft takes over its
  // owner and group as far as this writer may, its access ACL and user attributes, and its mode; until then
  // it is never wider than the owner's part of that mode. Fails with errno set.
  static std::optional<Draft> Create(const Path& target, Naming naming = Naming::WhenLocked);

  Draft(Draft&& other) noexcept
      : location_(std::move(other.location_)),
        writer_(std::move(other.writer_)),
        lock_(std::move(other.lock_)),
        mode_(other.mode_),
        is_renamed_(std::exchange(other.is_renamed_, true)) {}
  Draft& operator=(Draft&&) = delete;
  // A draft that was never renamed is removed.
  ~Draft();

  const Path& Location() const { return location_; }
  // What the content is written through.
  int Number() const { return writer_.Number(); }

  // Closes the writer; false, with errno set, where the host reports a write that it had put off. The draft
  // stays locked.
  bool CloseWriter() { return writer_.Close(); }
  // Gives the draft the next free name of a draft beside it. False, with errno set, where the folder refused
  // that, as one that lets nothing be removed from it does at once (EPERM).
  bool TakeAnotherName();
  // Puts the draft in the target's place once its data are on the disk, and only then lets go of its lock;
  // the folder is flushed behind it, so that the new name lasts. False, with errno set, where it could not,
  // also where only the folder's flush failed.
  bool RenameOnto(const Path& target);
  // Whether the draft has taken the target's place, also where only the folder's flush failed behind it.
  bool IsRenamed() const { return is_renamed_; }

 private:
  Draft(Path location, Descriptor writer, Descriptor lock, std::optional<mode_t> mode)
      : location_(std::move(location)), writer_(std::move(writer)), lock_(std::move(lock)), mode_(mode) {}

  Path location_;
  Descriptor writer_;
  // The same open file as the writer, whose lock therefore outlasts the writer's close.
  Descriptor lock_;
  // The mode taken over from the file that it replaces.
  std::optional<mode_t> mode_;
  bool is_renamed_ = false;
};

// Waits until a folder's entries are on the disk. Not every file system can be asked for that, and a folder
// that the writer may not read cannot be, which are no failures. False, with errno set, where it failed.
bool FlushDirectory(const Path& directory);

// Removes the drafts that ended runs have left in a directory: regular files of such a name that nobody
// locks and nobody has written to for an hour. Anything else of such a name is passed over at once.
void SweepDrafts(const Path& directory);
