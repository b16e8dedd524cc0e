// One PCM file of Space Hulk on its way to a VOC file.
#pragma once

#include <optional>

#include "converters/converter_frame.h"

// The game's number for a kind of sound is also the packing that a VOC block states for it.
enum class GamePcmType : uint8_t { Speech = 0, Effect = 1 };

struct GamePcmOptions {
  std::optional<uint16_t> default_rate;
  std::optional<GamePcmType> only_type;
};

// Writes the rest of the file's status line. False when the file has failed; one that the options or Esc
// pass over has not.
bool ConvertGamePcmToVoc(const Job& job, const GamePcmOptions& options, Keyboard& keyboard);
