// SYN, a container of speech: the rate and the channel count of all entries (16 bits each), the number of
// entries, an offset and a length for each (all 32 bits), then the entries' samples. Fields are
// little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/files.h"

struct SynEntry {
  std::string name;     // Of the WAV that it comes from or goes to; the file does not hold it.
  uint32_t offset = 0;  // From the start of the file.
  uint32_t length = 0;  // 0 for an empty place.
};

struct SynFileHeader {
  uint16_t sample_rate = 0;
  uint16_t channels = 0;
  std::vector<SynEntry> entries;

  // Nothing when the file is too short for the directory that it announces.
  static std::optional<SynFileHeader> Read(InputFile& file);
  ByteBuffer Encode() const;
  // With the directory.
  uint64_t Size() const;
};

// What Lumbrek and Ostrap both say.
constexpr std::string_view kSynInputMissing = "** DISK IO-Fehler! (Datei nicht gefunden) **";
void ShowSynEntry(const SynEntry& entry);
