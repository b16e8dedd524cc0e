// Running the programs as a user does, in a directory of their own.
#pragma once

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/bytes.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

using Words = std::vector<std::string>;

struct Outcome {
  int exit_code = -1;
  int signal = 0;  // The one that ended the program, if any.
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string input;  // All of standard input.
  std::map<std::string, std::string> environment;
  std::optional<uint64_t> file_size_limit;  // Stands in for a full disk.
  // If set, standard input is a pipe that stays open and empty; once the program has written this text it
  // gets `signal`.
  std::string signal_after;
  int signal = 0;
};

// Each test works in an empty directory, which is also its current one. Programs get an environment of their
// own, in which FERNOKS_AUDIO is "none", COMSPEC is /bin/true and TMPDIR is an empty directory.
class ProgramTest : public testing::Test {
 protected:
  ProgramTest();
  ~ProgramTest() override;

  // The first word is one of our programs, or else a tool of the host.
  Outcome Run(const Words& command, const RunOptions& options = {}) const;

  static void Put(const std::string& name, const ByteBuffer& content);
  static ByteBuffer Get(const std::string& name);
  static Words Files(const std::string& directory = ".");
  static void Clear();

  // A path outside the working directory, for what the program is not meant to find there.
  std::string Outside(const std::string& name) const { return root_ / name; }

 private:
  std::filesystem::path root_;
};

ByteBuffer AsBytes(std::string_view text);
std::string AsText(Bytes bytes);
ByteBuffer operator+(ByteBuffer first, const ByteBuffer& second);

// Bytes without a pattern, the same in every run.
ByteBuffer Noise(size_t size, uint32_t seed = 1);
