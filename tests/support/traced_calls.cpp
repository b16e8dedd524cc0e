/*
 * Turns an strace log into a list of calls and looks in that list for a rename framed by two
 * flushes. TracedCalls has to come first, since UnflushedRename expects lines that begin with the
 * call's name. An empty result means opposite things: from the former that there was nothing to
 * examine, from the latter that the order was right.
 */
#include "tests/support/traced_calls.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// With -y, a call shows each descriptor's file: fsync(3</tmp/work>) = 0.
bool IsFlushOf(const std::string& call, const std::string& file) {
  // An empty `file` matches the flush of any descriptor. A failed flush ends in an error text
  // instead of "= 0" and does not count.
  return (call.starts_with("fsync(") || call.starts_with("fdatasync(")) && call.ends_with("= 0") &&
         call.find("<" + file) != std::string::npos;
}

// The closing ">)" ties the match to the whole path, so a flush of /tmp/a/draft does not pass for
// one of /tmp/a.
bool IsFlushOfFolder(const std::string& call, const std::string& folder) {
  return IsFlushOf(call, folder + ">)");
}

}  // namespace

bool CanTrace() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

std::optional<Words> TracedCalls(const std::string& log) {
  std::ifstream file(log);
  Words calls;
  for (std::string line; std::getline(file, line);) {
    // Each line begins with the number of the process that made the call: "4242  fsync(3</tmp/a>) = 0".
    const size_t digits = line.find_first_not_of("0123456789");
    if (digits > 0 && digits != std::string::npos && line[digits] == ' ') {
      line.erase(0, line.find_first_not_of(' ', digits));
    }
    if (!line.starts_with("+++") && !line.starts_with("---")) calls.push_back(line);
  }
  if (calls.empty()) return std::nullopt;
  return calls;
}

// Other calls, such as the folder's opening, may come between.
std::optional<std::string> UnflushedRename(const Words& calls, const std::string& name,
                                           const std::string& folder) {
  const auto is_flush = [](const std::string& call) { return IsFlushOf(call, ""); };
  const auto renamed = std::ranges::find_if(calls, [&](const std::string& call) {
    return call.starts_with("rename") && call.find("\"" + name + "\"") != std::string::npos &&
           call.ends_with("= 0");
  });
  if (renamed == calls.end()) return "no rename onto " + name;
  // The reversed iterator starts at the call just before the rename, so the nearest earlier flush
  // decides.
  const auto before = std::find_if(std::make_reverse_iterator(renamed), calls.rend(), is_flush);
  if (before == calls.rend() || IsFlushOfFolder(*before, folder)) {
    return "no flush of the draft before " + *renamed;
  }
  const auto after = std::find_if(renamed + 1, calls.end(), is_flush);
  if (after == calls.end() || !IsFlushOfFolder(*after, folder)) {
    return "no flush of the folder after " + *renamed;
  }
  return std::nullopt;
}
