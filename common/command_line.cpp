#include "common/command_line.h"

#include "platform/dos/text.h"

std::optional<std::string> FindSwitch(const Parameters& parameters, std::string_view letters) {
  const std::string wanted = UpperCase(letters);
  for (const std::string& parameter : parameters.All()) {
    const bool has_lead =
        parameter.starts_with('-') || (parameter.starts_with('/') && !IsAbsolutePath(parameter));
    if (has_lead && UpperCase(parameter.substr(1, wanted.size())) == wanted) {
      return parameter.substr(1 + wanted.size());
    }
  }
  return std::nullopt;
}

bool HasWholeSwitch(const Parameters& parameters, std::string_view letters) {
  const std::string upper = UpperCase(letters);
  return parameters.Has({Concat('-', letters), Concat('/', letters), Concat('-', upper), Concat('/', upper)});
}

bool AsksForUsage(const Parameters& parameters) { return IsOneOf(parameters[1], {"?", "-?", "/?"}); }

bool NeedsUsage(const Parameters& parameters, size_t least_parameters) {
  return parameters.Count() < least_parameters || parameters[1].find('?') != std::string::npos;
}
