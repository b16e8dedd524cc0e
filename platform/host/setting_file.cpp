/*
 * Buffers output for a file that a setting names, and refuses a name that clashes with another
 * setting's file, a sound font or standard input. Write collects pieces, Flush moves them to the
 * file, and Finish commits, cuts or drops the result. All three go by `has_failed_`: once it stays
 * set, nothing more is buffered or written, and Finish works out how much can be kept.
 */
#include "platform/host/setting_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/dos/console.h"
#include "platform/dos/environment.h"
#include "platform/dos/runtime.h"
#include "platform/dos/text.h"

namespace {

constexpr size_t kBufferSize = 65536;

// The settings that name a file to write. Two of them on one file would each take the other's place.
constexpr std::array<std::string_view, 3> kFileSettings = {"FERNOKS_AUDIO", "FERNOKS_TRACE", "FERNOKS_MIDI"};
// What FERNOKS_AUDIO says for no sound at all, rather than a file.
constexpr std::string_view kNoSound = "none";
constexpr std::string_view kFontSetting = "FERNOKS_SOUNDFONT";

// Where the distributions keep their choice of a General MIDI font.
std::vector<std::string> system_sound_fonts = {"/usr/share/sounds/sf2/default-GM.sf2",
                                               "/usr/share/sounds/sf3/default-GM.sf3",
                                               "/usr/share/soundfonts/default.sf2"};

std::optional<Path> FileOf(std::string_view setting) {
  const std::string value = GetEnvironment(setting);
  // The word for silence counts for the audio setting alone; FERNOKS_TRACE=none names a file
  // called "none".
  if (value.empty() || (setting == "FERNOKS_AUDIO" && value == kNoSound)) return std::nullopt;
  return Path(value);
}

// A device such as /dev/null takes each write as it comes, and may serve both.
bool ShareAFile(const Path& first, const Path& second) {
  // If stat fails, the match is not excused and the files count as shared.
  struct stat status = {};
  return AreOneFile(first, second) && !(stat(first.Host().c_str(), &status) == 0 && S_ISCHR(status.st_mode));
}

// Nor is it the sound font or standard input, which the program reads.
void RefuseAFileOfAnotherSetting(std::string_view setting, const Path& path) {
  for (const std::string_view other : kFileSettings) {
    // The setting under test is left out, or it would clash with itself.
    const auto file = other == setting ? std::nullopt : FileOf(other);
    if (file && ShareAFile(path, *file)) {
      RefuseSetting(setting, Concat("Dieselbe Datei nennt auch ", other, "=", GetEnvironment(other)));
    }
  }
  const std::string font = GetEnvironment(kFontSetting);
  if (!font.empty() && ShareAFile(path, Path(font))) {
    RefuseSetting(setting, Concat("Dieselbe Datei nennt auch ", kFontSetting, "=", font));
  }
  // The system's fonts matter only while the font setting is empty, as a player looks for them
  // only then.
  for (const Path& system_font : font.empty() ? SystemSoundFonts() : std::vector<Path>()) {
    if (ShareAFile(path, system_font)) {
      RefuseSetting(setting, Concat("Dieselbe Datei ist der SoundFont ", system_font.Host(),
                                    ", den ein MIDI-Spieler lädt"));
    }
  }
  if (ShareAFile(path, Path::OnHost("/dev/stdin"))) {
    RefuseSetting(setting, "Dieselbe Datei liest das Programm als Standardeingabe");
  }
}

}  // namespace

std::optional<std::string_view> SettingThatWritesOnto(const Path& file) {
  for (const std::string_view setting : kFileSettings) {
    if (const auto written = FileOf(setting); written && ShareAFile(*written, file)) return setting;
  }
  return std::nullopt;
}

std::vector<Path> SystemSoundFonts() {
  std::vector<Path> fonts;
  std::ranges::transform(system_sound_fonts, std::back_inserter(fonts), Path::OnHost);
  return fonts;
}

void LookForSystemSoundFontsIn(std::vector<std::string> places) { system_sound_fonts = std::move(places); }

void ReserveFilesOfSettings() {
  std::vector<Reservation> reservations;
  for (const std::string_view setting : kFileSettings) {
    if (auto file = FileOf(setting)) reservations.push_back({std::string(setting), std::move(*file)});
  }
  ReserveFiles(std::move(reservations));
}

SettingFile::SettingFile(std::string_view setting) {
  const Path path(GetEnvironment(setting));
  // Comes before the file is opened below, so a clash is refused with nothing opened.
  RefuseAFileOfAnotherSetting(setting, path);
  if (path.IsStandardOutput()) SendTextsToStandardError();
  if (const auto cause = FailureOf([&] { file_.emplace(path); })) RefuseSetting(setting, *cause);
}

void SettingFile::Write(Bytes data) {
  if (has_failed_) return;
  is_empty_ = is_empty_ && data.empty();
  buffer_.insert(buffer_.end(), data.begin(), data.end());
  // The whole piece is in the buffer before a flush can happen, so its end is always an offset
  // into this same buffer.
  piece_ends_.push_back(buffer_.size());
  if (buffer_.size() >= kBufferSize) Flush();
}

std::optional<uint64_t> SettingFile::ReachedLength() const {
  if (!has_failed_ || !file_) return std::nullopt;
  return file_->DraftLength();
}

std::optional<uint64_t> SettingFile::WholePiecesReached() const {
  const auto reached = ReachedLength();
  if (!reached || *reached < flushed_) return std::nullopt;
  // With 1000 bytes flushed, pieces ending at 40, 90 and 150, and 1100 bytes reached, the first
  // end beyond 100 is 150; the one before it, 90, gives 1090. If only 1020 were reached, the
  // result would be 1000.
  const auto beyond = std::ranges::upper_bound(piece_ends_, *reached - flushed_);
  const uint64_t whole = flushed_ + (beyond == piece_ends_.begin() ? 0 : *std::prev(beyond));
  // Zero becomes nothing, so that Finish leaves the earlier file alone instead of putting an empty
  // one in its place.
  return whole > 0 ? std::optional(whole) : std::nullopt;
}

void SettingFile::Finish(Bytes head, std::optional<uint64_t> length) {
  if (has_failed_ && !length) length = WholePiecesReached();
  if (!file_ || (has_failed_ && !length)) return;
  // Before KeepFromNowOn a file is dropped only if it would replace an earlier one; where there is
  // none, what was written is still committed. Direct outputs skip this test, as their bytes are
  // already out.
  if (!file_->WritesDirectly() && (is_empty_ || (!is_kept_ && file_->ReplacesAFile()))) return Drop();
  // The buffer has to be out before the cut and the new head, which apply to the whole file. After
  // a failure this does nothing, and the cut removes the broken piece.
  Flush();
  if (length) file_->CutTo(*length);
  file_->Patch(0, head);
  file_->Commit();
}

void SettingFile::Drop() {
  // Makes later writes and flushes do nothing, while the missing file makes Finish return at once.
  has_failed_ = true;
  file_.reset();
}

void SettingFile::Flush() {
  if (has_failed_ || buffer_.empty()) return;
  // A signal must not come between these bytes and the file: what was recorded so far is to be kept.
  const SignalsPutOff signals_put_off;
  // Raised for the time of the write and lowered only if it returns. Otherwise the buffer, the
  // piece ends and `flushed_` stay as they were before it, which is what WholePiecesReached
  // reckons with, and a Finish during the exit does not write the same bytes again.
  has_failed_ = true;
  file_->Write(buffer_);
  has_failed_ = false;
  flushed_ += buffer_.size();
  buffer_.clear();
  piece_ends_.clear();
}
