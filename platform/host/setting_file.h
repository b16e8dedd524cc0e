#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/files.h"

// Which of the settings that name a file to write, FERNOKS_AUDIO, FERNOKS_TRACE and FERNOKS_MIDI, names that
// file, under any spelling or link.
std::optional<std::string_view> SettingThatWritesOnto(const Path& file);
// Where a MIDI player looks for the system's General MIDI font when FERNOKS_SOUNDFONT is unset, in this
// order. Each of them is an input of the program, as the named font is.
std::vector<Path> SystemSoundFonts();
// For a test, which cannot put a font into the system's folders.
void LookForSystemSoundFontsIn(std::vector<std::string> places);

// Tells the file layer that those files are not to be copied onto (`ReserveFiles`).
void ReserveFilesOfSettings();

// The file that a FERNOKS_ setting names, buffered. After a failed write, which ends the program, it takes
// nothing more, so that the exit procedures can do their work; `Finish` then keeps it up to its last whole
// piece, and only where no piece reached it whole does the earlier file of its name stay.
class SettingFile {
 public:
  explicit SettingFile(std::string_view setting);

  // One piece, such as a line of the trace or a MIDI message, which a full disk never cuts in two.
  void Write(Bytes data);
  void Flush();
  // Once a write has failed, which ends the program: how many bytes reached the file, where that is known.
  std::optional<uint64_t> ReachedLength() const;
  // `head` replaces the first bytes, where that is possible, and the file is cut to `length`. A file whose
  // write has failed is kept up to `length`, which must be one that it reached, or else up to the last whole
  // piece that reached it; where none did, its earlier file stays, as it does where nothing was written.
  void Finish(Bytes head = {}, std::optional<uint64_t> length = std::nullopt);
  // Leaves the earlier file of its name as it was, and takes nothing more.
  void Drop();

  // From the moment a player begins to play, the files of the settings take an earlier file's place however
  // the program ends. A run that ends before, or a file that got nothing, leaves an earlier file of its name
  // as it was; a device or pipe gets what it was sent in any case.
  static void KeepFromNowOn() { is_kept_ = true; }
  static bool IsKept() { return is_kept_; }
  // As a machine starts.
  static void KeepNothingYet() { is_kept_ = false; }

  bool Replaces(const Path& file) const { return file_ && file_->Replaces(file); }
  bool ReplacesAnInput() const { return file_ && file_->ReplacesAnInput(); }
  bool WritesDirectly() const { return file_ && file_->WritesDirectly(); }
  // Whether there is an earlier file of its name.
  bool ReplacesAFile() const { return file_ && file_->ReplacesAFile(); }

 private:
  std::optional<uint64_t> WholePiecesReached() const;

  std::optional<OutputFile> file_;
  ByteBuffer buffer_;
  // Where each piece in the buffer ends, and how much the file held before the buffer.
  std::vector<size_t> piece_ends_;
  uint64_t flushed_ = 0;
  bool has_failed_ = false;
  bool is_empty_ = true;
  static inline bool is_kept_ = false;
};
