#pragma once

#include <string_view>

#include "common/blaster_variable.h"
#include "platform/dos/parameters.h"

constexpr std::string_view kSampleEngineVersion = "v3.10";

struct SoundOptions {
  BlasterSettings card;
  bool wants_sound = true;
};

// The defaults, then BLASTER, then the engine's switches. Answers "-debuginit".
SoundOptions ParseSoundOptions(const Parameters& parameters);

void ShowSoundParameters();
