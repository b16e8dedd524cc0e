#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The exact spellings in which a switch is accepted.
using Spellings = std::initializer_list<std::string_view>;

bool IsOneOf(std::string_view parameter, Spellings spellings);

// "/home/x/a.wav" is a path and never the switch "/h": it holds a second slash.
bool IsAbsolutePath(std::string_view parameter);

// The words of the command line behind the program's name.
class Parameters {
 public:
  explicit Parameters(std::vector<std::string> words = {}) : words_(std::move(words)) {}

  size_t Count() const { return words_.size(); }
  const std::vector<std::string>& All() const { return words_; }

  // Counted from 1; a parameter that was not given is empty.
  std::string operator[](size_t number) const;

  // Whether any parameter is, as a whole, one of the spellings.
  bool Has(Spellings spellings) const;

  // The rest of the first parameter that begins with one of the prefixes.
  std::optional<std::string> ValueAfter(Spellings prefixes) const;

  // The parameters that do not begin with "-", and the first of them.
  std::vector<std::string> Names() const;
  std::optional<std::string> FirstName() const;

 private:
  std::vector<std::string> words_;
};
