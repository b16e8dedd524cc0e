/*
 * Runs a listing tool from its command line to the last matching file. RunLister first lets
 * StartLister write the banner and, where needed, the help, then takes the sources from
 * FindListerSources and hands each one that opens to the tool's own list function. That function
 * gets a Listing, and it can wrap its output with ListFramed and use WriteItem and WriteFault for
 * the lines between.
 */
#include "listers/lister_frame.h"

#include "common/command_line.h"
#include "common/file_search.h"
#include "common/processor_check.h"
#include "common/refusal.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

constexpr int kNoSource = 1;

std::string SourceSpec(const Parameters& parameters, const Lister& lister) {
  const auto name = parameters.FirstName();
  // Without a name the search falls back to "*" plus the tool's extension, but just for tools that
  // allow it.
  if (!name && !lister.name_is_optional) Refuse(kNoSource, "FEHLER: sourcefile nicht angegeben.\n");
  return WithDefaultExtension(name.value_or("*"), lister.extension);
}

}  // namespace

int RunLister(int argc, char** argv, const Lister& lister) {
  return RunProgram(argc, argv, [&](const Parameters& parameters) {
    StartLister(parameters, lister);
    for (const Source& source : FindListerSources(parameters, lister)) {
      // A match that does not open is passed over without a message, and the walk goes on.
      if (!CanOpen(source.path)) continue;
      Listing file = {parameters, source.name, InputFile(source.path)};
      lister.list(file);
      ShowProgress();
    }
  });
}

void StartLister(const Parameters& parameters, const Lister& lister) {
  ProcessorCheckInit(parameters);
  WriteLine(lister.banner);
  // Help that was asked for ends with code 0, unlike a missing source.
  if (NeedsUsage(parameters)) Refuse(0, lister.help);
}

std::vector<Source> FindListerSources(const Parameters& parameters, const Lister& lister) {
  const auto matches = FindSources(parameters, SourceSpec(parameters, lister), lister.extension);
  if (matches.empty()) Refuse(kNoSource, kSourceNotFound, lister.message_end);
  std::vector<Source> sources;
  sources.reserve(matches.size());
  for (const DirectoryEntry& match : matches) {
    sources.push_back({UpperCase(match.directory) + match.name, match.path});
  }
  return sources;
}

std::string HeadText(const Listing& file) { return Concat("------->> ", file.name, " <<-------"); }

void ListFramed(Listing& file, const std::function<int64_t()>& body) {
  WriteLine(HeadText(file));
  // The body must run between the two head lines, since its result is the total that the foot line
  // shows.
  const int64_t total = body();
  WriteLine(HeadText(file), " (", total, " Byte gesamt)");
  WriteLine();
}

void WriteItem(std::string_view title, int64_t size) { WriteLine(" ■ ", title, " (", size, " Byte):"); }

void WriteFault(std::string_view text) {
  WriteLine(" ■ FEHLER:");
  WriteLine("    ", text);
}
