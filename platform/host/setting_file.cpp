#include "platform/host/setting_file.h"

#include "platform/dos/console.h"
#include "platform/dos/environment.h"
#include "platform/dos/runtime.h"

namespace {

constexpr size_t kBufferSize = 65536;

}  // namespace

SettingFile::SettingFile(std::string_view setting) {
  const Path path(GetEnvironment(setting));
  if (path.IsStandardOutput()) SendTextsToStandardError();
  if (const auto cause = FailureOf([&] { file_.emplace(path); })) RefuseSetting(setting, *cause);
}

void SettingFile::Write(Bytes data) {
  if (has_failed_) return;
  buffer_.insert(buffer_.end(), data.begin(), data.end());
  if (buffer_.size() >= kBufferSize) Flush();
}

std::optional<uint64_t> SettingFile::ReachedLength() const {
  if (!has_failed_ || !file_) return std::nullopt;
  return file_->DraftLength();
}

void SettingFile::Finish(Bytes head, std::optional<uint64_t> length) {
  if (!file_ || (has_failed_ && !length)) return;
  Flush();
  if (length) file_->CutTo(*length);
  file_->Patch(0, head);
  file_->Commit();
}

void SettingFile::Drop() {
  has_failed_ = true;
  file_.reset();
}

void SettingFile::Flush() {
  if (has_failed_ || buffer_.empty()) return;
  // A signal must not come between these bytes and the file: what was recorded so far is to be kept.
  const SignalsPutOff signals_put_off;
  has_failed_ = true;
  file_->Write(buffer_);
  has_failed_ = false;
  buffer_.clear();
}
