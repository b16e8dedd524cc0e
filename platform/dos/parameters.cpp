/*
 * Answers questions about the command line by scanning the stored words in their order; nothing is
 * parsed beforehand or marked as used.
 */
#include "platform/dos/parameters.h"

#include <algorithm>

bool IsOneOf(std::string_view parameter, Spellings spellings) {
  return std::find(spellings.begin(), spellings.end(), parameter) != spellings.end();
}

bool IsAbsolutePath(std::string_view parameter) {
  return parameter.starts_with('/') && parameter.find('/', 1) != std::string_view::npos;
}

std::string Parameters::operator[](size_t number) const {
  return number >= 1 && number <= words_.size() ? words_[number - 1] : "";
}

bool Parameters::Has(Spellings spellings) const {
  return std::any_of(words_.begin(), words_.end(),
                     [&](const auto& word) { return IsOneOf(word, spellings); });
}

std::optional<std::string> Parameters::ValueAfter(Spellings prefixes) const {
  for (const std::string& word : words_) {
    // The earliest word wins, then the earliest prefix listed, so a longer prefix must stand
    // before a shorter one that it begins with. For "-o", the word "-oa.wav" gives "a.wav", and a
    // bare "-o" gives an empty text, not nullopt.
    for (const std::string_view prefix : prefixes) {
      if (word.starts_with(prefix) && !IsAbsolutePath(word)) return word.substr(prefix.size());
    }
  }
  return std::nullopt;
}

std::vector<std::string> Parameters::Names() const {
  std::vector<std::string> names = words_;
  // A word such as "/h" stays in, as only "-" marks a switch here.
  std::erase_if(names, [](const std::string& word) { return word.starts_with('-'); });
  return names;
}

std::optional<std::string> Parameters::FirstName() const {
  const std::vector<std::string> names = Names();
  if (names.empty()) return std::nullopt;
  return names.front();
}
