// The body of the players that walk through the CMF files of the current directory.
#pragma once

#include <string_view>

#include "cmf/cmf_unit.h"
#include "common/player_commands.h"

struct CmfBrowserTraits {
  std::string_view title;
  CmfUnitTraits unit;
  AnswerCase key_case = AnswerCase::Either;
  // For copying and deleting, and for a shell.
  bool uses_command_interpreter = false;
};

int RunCmfBrowser(int argc, char** argv, const CmfBrowserTraits& traits);
