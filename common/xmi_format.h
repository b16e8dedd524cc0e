// XMI: chunks of an id, a big-endian length and a body, with no pad byte behind an odd length. The body of a
// FORM or CAT chunk is a type and further chunks.
//
//   FORM XDIR      INFO: the number of sequences (16 bits, little-endian)
//   CAT  XMID      FORM XMID for each sequence: TIMB first if there is one, any others, EVNT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/dos/bytes.h"

// The id, the length and the type of a FORM or CAT chunk.
constexpr size_t kXmiFormHeadSize = 12;

// Whether these bytes, of a file or of a sequence, begin with "FORM".
inline bool IsXmiForm(Bytes head) { return HasTag(head, 0, "FORM"); }

struct XmiChunkHeader {
  static constexpr size_t kSize = 8;

  std::array<uint8_t, 4> id = {};
  uint32_t length = 0;

  static XmiChunkHeader Read(ByteReader& reader);

  bool Is(std::string_view name) const { return HasTag(id, 0, name); }
  // With this header.
  uint64_t Size() const { return kSize + uint64_t{length}; }
};

// The start of the file, read at fixed offsets whatever the ids and lengths say.
struct XmiDirectoryHeader {
  static constexpr size_t kInfoBody = 20;
  // Up to the end of the sequence count.
  static constexpr size_t kSize = 22;

  XmiChunkHeader form;
  XmiChunkHeader info;
  uint16_t sequence_count = 0;

  static XmiDirectoryHeader Parse(Bytes file);

  // Behind the directory form and the head of the catalogue.
  uint64_t FirstSequence() const { return form.Size() + kXmiFormHeadSize; }
};

// The start of a sequence, up to the body of its first chunk.
struct XmiSequenceHead {
  static constexpr size_t kSize = kXmiFormHeadSize + XmiChunkHeader::kSize;

  XmiChunkHeader form;
  std::array<uint8_t, 4> type = {};
  XmiChunkHeader first_chunk;

  static XmiSequenceHead Parse(Bytes sequence);

  bool BeginsWith(std::string_view chunk_id) const {
    return HasTag(type, 0, "XMID") && first_chunk.Is(chunk_id);
  }
};

// What makes a file of the one sequence that follows it.
struct SingleSequenceHeader {
  XmiChunkHeader sequence;

  ByteBuffer Encode() const;
};
