/*
 * Turns DOS names into host paths and asks the host about them. A name that exists as written is
 * kept; any other is split and followed one directory at a time, with a listing consulted where
 * the exact spelling is missing. Questions about a file go to the host anew on each call, whereas
 * a snapshot keeps the names it read when it was built.
 */
#include "platform/dos/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/dos/environment.h"
#include "platform/dos/text.h"

namespace {

constexpr std::string_view kSeparators = "/\\";

std::optional<struct stat> Status(const std::string& host_path) {
  struct stat status = {};
  // Follows symbolic links, so a link that leads nowhere counts as missing, as does a file that
  // cannot be reached.
  if (stat(host_path.c_str(), &status) != 0) return std::nullopt;
  return status;
}

std::vector<std::string> Components(std::string_view name) {
  std::vector<std::string> components;
  while (!name.empty()) {
    const size_t length = std::min(name.find_first_of(kSeparators), name.size());
    if (length > 0) components.emplace_back(name.substr(0, length));
    name.remove_prefix(std::min(length + 1, name.size()));
  }
  return components;
}

Path TemporaryDirectory() {
  const std::string directory = GetEnvironment("TMPDIR");
  return Path::OnHost(directory.empty() ? "/tmp" : directory);
}

Path LookUp(const Path& directory, std::string component) {
  if (directory.Child(component).Exists()) return directory.Child(component);
  // A file whose name really ends in a dot has been found above; otherwise "README." now means
  // "README".
  if (component.size() > 1 && component.ends_with('.') && component != "..") component.pop_back();
  return DirectorySnapshot(directory).Find(component);
}

Path Resolve(std::string_view name) {
  const bool has_drive = UpperCase(name.substr(0, 2)) == "C:";
  std::vector<std::string> components = Components(name.substr(has_drive ? 2 : 0));
  Path path = Path::OnHost(has_drive || name.find_first_of(kSeparators) == 0 ? "/" : ".");
  // "C:\Temp\a.wav" becomes "a.wav" in the temporary directory. Only the first component after the
  // drive is treated so.
  if (has_drive && !components.empty() && UpperCase(components.front()) == "TEMP") {
    path = TemporaryDirectory();
    components.erase(components.begin());
  }
  for (const std::string& component : components) path = LookUp(path, component);
  return path;
}

}  // namespace

// An existing host name wins even if it holds a backslash or begins with "C:". Resolve must build
// its paths with OnHost and Child, since this constructor would call it again.
Path::Path(const std::string& name) : host_(name.empty() || Status(name) ? name : Resolve(name).host_) {}

Path Path::OnHost(std::string path) {
  Path result;
  result.host_ = std::move(path);
  return result;
}

std::string Path::Leaf() const { return host_.substr(host_.rfind('/') + 1); }

Path Path::Parent() const {
  const size_t slash = host_.rfind('/');
  return OnHost(slash == std::string::npos ? "." : host_.substr(0, slash + 1));
}

Path Path::Child(std::string_view leaf) const {
  // A child of "." gets no "./" in front, and one of "/" no second slash.
  return OnHost(host_ == "." ? std::string(leaf) : Concat(host_, host_.ends_with('/') ? "" : "/", leaf));
}

bool Path::IsDirectory() const {
  const auto status = Status(host_);
  return status && S_ISDIR(status->st_mode);
}

bool Path::IsRegularFile() const {
  const auto status = Status(host_);
  return status && S_ISREG(status->st_mode);
}

bool Path::IsReadOnly() const {
  const auto status = Status(host_);
  // The mode bits are tested because access() lets the superuser write regardless of them;
  // access() adds what they do not show, such as a read-only file system.
  return status &&
         ((status->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(host_.c_str(), W_OK) != 0);
}

bool Path::IsStandardOutput() const {
  struct stat output = {};
  // Character devices are left out, so a terminal or /dev/null never counts.
  return fstat(STDOUT_FILENO, &output) == 0 && !S_ISCHR(output.st_mode) &&
         Identity() == FileIdentity(output.st_dev, output.st_ino);
}

std::optional<FileIdentity> Path::Identity() const {
  const auto status = Status(host_);
  if (!status) return std::nullopt;
  return FileIdentity(status->st_dev, status->st_ino);
}

DirectorySnapshot::DirectorySnapshot(Path directory) : directory_(std::move(directory)) {
  const auto close_stream = [](DIR* open) { closedir(open); };
  const std::unique_ptr<DIR, decltype(close_stream)> stream(opendir(directory_.Host().c_str()), close_stream);
  if (!stream) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(stream.get())) names.emplace_back(entry->d_name);
  // Names that differ only in case would otherwise come in the file system's order.
  std::sort(names.begin(), names.end());
  // Equal keys keep their order of insertion, and Find takes the first: with "Song" and "song"
  // present, "SONG" leads to "Song".
  for (const std::string& name : names) {
    if (name != "." && name != "..") by_folded_name_.emplace(FoldCase(name), name);
  }
}

std::vector<std::string> DirectorySnapshot::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : by_folded_name_) names.push_back(entry.second);
  return names;
}

Path DirectorySnapshot::Find(std::string_view leaf) const {
  const auto [first, last] = by_folded_name_.equal_range(FoldCase(leaf));
  const bool as_written = std::any_of(first, last, [&](const auto& entry) { return entry.second == leaf; });
  return directory_.Child(as_written || first == last ? leaf : first->second);
}
