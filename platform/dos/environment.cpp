/*
 * Looks in the host's environment first and uses a built-in value only for what is not set there,
 * so a variable set to nothing stays empty.
 */
#include "platform/dos/environment.h"

#include <cstdlib>

#include "platform/dos/runtime.h"
#include "platform/dos/text.h"

std::string GetEnvironment(std::string_view name) {
  if (auto value = HostVariable(name)) return *value;
  // ULTRASND withholds this default by being set at all, even to nothing.
  if (name == "BLASTER" && !HostVariable("ULTRASND")) return "A220 I5 D1 T3";
  if (name == "COMSPEC") {
    const std::string shell = HostVariable("SHELL").value_or("");
    // An empty SHELL counts as a missing one.
    return shell.empty() ? "/bin/sh" : shell;
  }
  return "";
}

std::optional<std::string> HostVariable(std::string_view name) {
  const char* const value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return value;
}

void RefuseSetting(std::string_view name, std::string_view reason) {
  HaltWithReport(1, Concat(name, "=", GetEnvironment(name), " ist nicht verwendbar: ", reason, "."));
}
