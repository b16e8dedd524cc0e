#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Device and inode: what makes two names the same file.
using FileIdentity = std::pair<uint64_t, uint64_t>;

// Where a name leads on the host. The file need not exist.
class Path {
 public:
  // Looks a DOS name up: each component as written, then without regard to case. A trailing dot means
  // "no extension", "C:" is the root and "C:\TEMP" the host's temporary directory.
  Path(const std::string& name);
  Path(const char* name) : Path(std::string(name)) {}

  // A path of the host's own, taken literally.
  static Path OnHost(std::string path);

  const std::string& Host() const { return host_; }
  // The last component, as the host spells it, and the directory that holds it.
  std::string Leaf() const;
  Path Parent() const;
  Path Child(std::string_view leaf) const;

  bool Exists() const { return Identity().has_value(); }
  bool IsDirectory() const;
  bool IsRegularFile() const;
  // A device, pipe or socket.
  bool IsSpecialFile() const { return Exists() && !IsDirectory() && !IsRegularFile(); }
  // Whether the file is marked as not to be written; that binds the superuser too.
  bool IsReadOnly() const;
  // Whether this is the file or pipe that standard output goes to.
  bool IsStandardOutput() const;

  std::optional<FileIdentity> Identity() const;
  bool IsSameFile(const Path& other) const { return Exists() && Identity() == other.Identity(); }

 private:
  Path() = default;

  std::string host_;
};

// The names in a directory at one moment, without "." and "..".
class DirectorySnapshot {
 public:
  explicit DirectorySnapshot(Path directory);

  // Sorted by upper-cased name.
  std::vector<std::string> Names() const;

  // The entry of that name, else one that differs from it only in case, else where it would be.
  Path Find(std::string_view leaf) const;

 private:
  Path directory_;
  std::multimap<std::string, std::string> by_folded_name_;
};
