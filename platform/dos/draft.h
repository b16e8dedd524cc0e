// A file written beside its target under a name of the programs' own, ".fernoks-1234-0.tmp", and renamed
// onto the target once it is complete.
#pragma once

#include <optional>
#include <utility>

#include "platform/dos/descriptor.h"
#include "platform/dos/path.h"

// Locked from the moment it has a name until after its rename, so that another run's sweep, also one in
// another PID namespace or on another host of a shared folder, never takes it for a leftover.
class Draft {
 public:
  // Creates the draft in the target's directory, with the permissions of the file that it will replace.
  // Fails with errno set.
  static std::optional<Draft> Create(const Path& target);

  Draft(Draft&& other) noexcept
      : location_(std::move(other.location_)),
        writer_(std::move(other.writer_)),
        lock_(std::move(other.lock_)),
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
  // Puts the draft in the target's place, and only then lets go of its lock. False, with errno set, where
  // it could not.
  bool RenameOnto(const Path& target);

 private:
  Draft(Path location, Descriptor writer, Descriptor lock)
      : location_(std::move(location)), writer_(std::move(writer)), lock_(std::move(lock)) {}

  Path location_;
  Descriptor writer_;
  // The same open file as the writer, whose lock therefore outlasts the writer's close.
  Descriptor lock_;
  bool is_renamed_ = false;
};

// Removes the drafts that ended runs have left in a directory: regular files of such a name that nobody
// locks and nobody has written to for an hour. Anything else of such a name is passed over at once.
void SweepDrafts(const Path& directory);
