/*
 * Splits file names and matches them against patterns, purely as texts. Splitting rests on two
 * positions, where the last component starts and where its extension starts. Comparisons instead
 * take a component apart into name and extension, fold both to one case and treat each separately.
 */
#include "platform/dos/names.h"

#include <tuple>

#include "platform/dos/text.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

size_t LastComponentStart(std::string_view name) {
  const size_t separator = name.find_last_of("/\\");
  if (separator != kNone) return separator + 1;
  return UpperCase(name.substr(0, 2)) == "C:" ? 2 : 0;
}

// A dot in a directory does not count: in "a.b/c" it lies before the last component, so the
// extension is empty and starts at the end.
size_t ExtensionStart(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot != kNone && dot >= LastComponentStart(name) ? dot : name.size();
}

bool MatchesPart(std::string_view pattern, std::string_view text) {
  // Where to go on when the latest "*" has to swallow one character more.
  std::optional<std::pair<std::string_view, std::string_view>> retry;
  while (!text.empty()) {
    if (pattern.starts_with('*')) {
      pattern.remove_prefix(1);
      retry = {pattern, text};
      continue;
    }
    if (!pattern.empty()) {
      const char32_t wanted = TakeCharacter(pattern);
      if (TakeCharacter(text) == wanted || wanted == '?') continue;
    }
    // Only the latest "*" needs a way back. With "*ab" and "aab", the second "a" fails against
    // "b"; the star then swallows the first "a", and "ab" matches the rest.
    if (!retry) return false;
    TakeCharacter(retry->second);
    std::tie(pattern, text) = *retry;
  }
  return pattern.find_first_not_of("*?") == kNone;
}

// A single component as its name and its extension, both without the dot.
std::pair<std::string, std::string> FoldedParts(std::string_view component) {
  // "README" and "README." both give an empty extension, and "*.*" matches either.
  const size_t dot = component.rfind('.');
  return {FoldCase(component.substr(0, dot)), dot == kNone ? "" : FoldCase(component.substr(dot + 1))};
}

}  // namespace

std::string DirectoryPart(std::string_view name) {
  return std::string(name.substr(0, LastComponentStart(name)));
}

std::string LastComponent(std::string_view name) {
  return std::string(name.substr(LastComponentStart(name)));
}

std::string WithoutExtension(std::string_view name) {
  return std::string(name.substr(0, ExtensionStart(name)));
}

std::string Extension(std::string_view name) { return std::string(name.substr(ExtensionStart(name))); }

bool HasExtension(std::string_view name) { return ExtensionStart(name) < name.size(); }

bool ExtensionIs(std::string_view name, std::string_view extension) {
  // Directories must go first, or the last dot could be one of theirs. `extension` needs its dot,
  // since "wav" would count as a name that has no extension.
  return FoldedParts(LastComponent(name)).second == FoldedParts(extension).second;
}

std::string WithDefaultExtension(std::string_view name, std::string_view extension) {
  return Concat(name, HasExtension(name) ? "" : extension);
}

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != kNone; }

bool MatchesWildcards(std::string_view pattern, std::string_view name) {
  const auto wanted = FoldedParts(pattern);
  const auto found = FoldedParts(name);
  return MatchesPart(wanted.second, found.second) && MatchesPart(wanted.first, found.first);
}
