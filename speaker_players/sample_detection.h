// What the speaker players make of a file. They look at a few bytes at fixed places and walk no chunks or
// blocks: from the data start on, every byte is an unsigned 8-bit sample.
#pragma once

#include <optional>
#include <string_view>

#include "common/wav_format.h"
#include "platform/dos/bytes.h"

struct DetectedFormat {
  std::string_view name;
  uint32_t sample_rate = 0;  // As the header has it, usable or not.
  uint32_t data_start = 0;   // May lie beyond the end of the file.
  // A WAV's, whose 16-bit or stereo PCM is reduced to 8-bit mono before it plays.
  std::optional<WavFormatChunk> wav_format;
};

// Each version has its own idea of a VOC file.
using VocDetector = std::optional<DetectedFormat> (*)(Bytes file);

// Follows the header to the first block, which must be a sound block or an extended one.
std::optional<DetectedFormat> DetectVocByFirstBlock(Bytes file);
// Wants a sound block right behind the header.
std::optional<DetectedFormat> DetectVocBySoundBlock(Bytes file);
// Takes whatever is behind the header for a sound block, and only estimates its rate.
std::optional<DetectedFormat> DetectVocBySignature(Bytes file);

// Nothing for raw data. A file that says "RIFF" and "WAVE" is a WAV even when the rest of its head is
// missing.
std::optional<DetectedFormat> DetectSampleFormat(Bytes file, VocDetector detect_voc);
