// What the listers share: banner and help, the walk over the source files, and the forms of their lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/hex_text.h"
#include "platform/dos/console.h"
#include "platform/dos/files.h"
#include "platform/dos/parameters.h"

struct Source {
  std::string name;  // As it is shown: with the directory that the user typed, in upper case.
  Path path;
};

// One file being listed.
struct Listing {
  const Parameters& parameters;
  std::string name;
  InputFile input;
};

struct Lister {
  std::string_view banner;
  std::string_view help;
  std::string_view extension;
  // Whether a command line of switches alone means "*" rather than a mistake.
  bool name_is_optional = false;
  // What follows the message that no file was found.
  std::string_view message_end = "\n";
  void (*list)(Listing& file) = nullptr;
};

int RunLister(int argc, char** argv, const Lister& lister);

// The first two steps of `RunLister`, for a tool that does not just list: the processor check, the banner and
// the help; then all matches, whether they open or not. Each ends the program when there is nothing more to
// do.
void StartLister(const Parameters& parameters, const Lister& lister);
std::vector<Source> FindListerSources(const Parameters& parameters, const Lister& lister);

// "------->> NAME <<-------"
std::string HeadText(const Listing& file);

// Writes the head line, the body and the foot line. The body returns the byte count for the foot.
void ListFramed(Listing& file, const std::function<int64_t()>& body);

// " ■ TITLE (26 Byte):"
void WriteItem(std::string_view title, int64_t size);

// " ■ FEHLER:" and the indented text.
void WriteFault(std::string_view text);

// "    Label: 22050Hz (5622h)"
template <class Value>
void WriteDetail(std::string_view label, const Value& value, std::string_view hex_digits) {
  WriteLine("    ", label, ": ", value, " (", hex_digits, "h)");
}
