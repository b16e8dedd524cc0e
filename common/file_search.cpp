#include "common/file_search.h"

#include "platform/dos/files.h"

bool FileExists(const std::string& name) { return name.empty() || CanOpen(name); }

std::vector<DirectoryEntry> FindSources(const Parameters& parameters, const std::string& pattern,
                                        std::string_view default_extension) {
  if (auto matches = ExpandedMatches(FileParameters(parameters), default_extension)) return *matches;
  return FindFiles(pattern);
}
