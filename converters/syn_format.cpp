/*
 * Turns the head and directory of a SYN file into a header object and back. Read checks the
 * announced directory against the file's size before it loads it. Encode writes the same fields in
 * the same order, so the two must change together.
 */
#include "converters/syn_format.h"

#include "platform/dos/console.h"

namespace {

constexpr uint64_t kHeadSize = 8;
constexpr uint64_t kEntrySize = 8;

}  // namespace

std::optional<SynFileHeader> SynFileHeader::Read(InputFile& file) {
  const ByteBuffer head = file.ReadAt(0, kHeadSize);
  ByteReader reader(head);
  // Initializers in braces are evaluated from left to right, so the rate is read before the
  // channel count, as they lie in the file.
  SynFileHeader header = {.sample_rate = reader.Le16(), .channels = reader.Le16()};
  // Multiplied in 64 bits, so that even the highest entry count does not wrap and slip past the
  // size check.
  const uint64_t directory_size = reader.Le32() * kEntrySize;
  if (kHeadSize + directory_size > file.Size()) return std::nullopt;

  const ByteBuffer directory = file.ReadAt(kHeadSize, directory_size);
  for (reader = ByteReader(directory); !reader.AtEnd();) {
    header.entries.push_back({.offset = reader.Le32(), .length = reader.Le32()});
  }
  return header;
}

ByteBuffer SynFileHeader::Encode() const {
  ByteWriter writer;
  writer.Le16(sample_rate).Le16(channels).Le32(entries.size());
  for (const SynEntry& entry : entries) writer.Le32(entry.offset).Le32(entry.length);
  return writer.Done();
}

uint64_t SynFileHeader::Size() const { return kHeadSize + entries.size() * kEntrySize; }

void ShowSynEntry(const SynEntry& entry) {
  WriteLine(entry.name, " bei ", entry.offset, " mit ", entry.length, " Bytes.");
}
