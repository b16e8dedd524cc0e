// XMI files, built without the code under test.
#pragma once

#include "tests/support/program_test.h"

// A chunk with a big-endian length.
inline ByteBuffer BigChunk(std::string_view id, const ByteBuffer& body,
                           std::optional<uint32_t> stated_length = {}) {
  return ByteWriter().Text(id).Be32(stated_length.value_or(body.size())).Append(body).Done();
}

inline ByteBuffer Sequence(const ByteBuffer& chunks) { return BigChunk("FORM", AsBytes("XMID") + chunks); }

inline ByteBuffer Xmi(const std::vector<ByteBuffer>& sequences) {
  ByteWriter catalogue;
  catalogue.Text("XMID");
  for (const ByteBuffer& sequence : sequences) catalogue.Append(sequence);
  // The count is little-endian, unlike the chunk lengths around it. This first FORM takes 22
  // bytes; the catalogue's header and its "XMID" add 12 before the first sequence.
  return BigChunk("FORM", AsBytes("XDIR") + BigChunk("INFO", ByteWriter().Le16(sequences.size()).Done())) +
         BigChunk("CAT ", catalogue.Done());
}
