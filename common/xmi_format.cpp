/*
 * Reads the fixed-layout starts of an XMI file and of a sequence, and writes the directory that
 * turns a lone sequence into a file. Ids and lengths are returned untested; callers check them.
 */
#include "common/xmi_format.h"

namespace {

constexpr uint32_t kTypeSize = 4;

std::array<uint8_t, 4> ReadId(ByteReader& reader) {
  // Braces guarantee evaluation from left to right, so the bytes keep their file order.
  return {reader.U8(), reader.U8(), reader.U8(), reader.U8()};
}

}  // namespace

XmiChunkHeader XmiChunkHeader::Read(ByteReader& reader) {
  return {.id = ReadId(reader), .length = reader.Be32()};
}

XmiDirectoryHeader XmiDirectoryHeader::Parse(Bytes file) {
  ByteReader reader(file);
  const auto form = XmiChunkHeader::Read(reader);
  // Passing the form's type brings the reader to the INFO header at offset 12.
  reader.Skip(kTypeSize);
  return {.form = form, .info = XmiChunkHeader::Read(reader), .sequence_count = reader.Le16()};
}

XmiSequenceHead XmiSequenceHead::Parse(Bytes sequence) {
  ByteReader reader(sequence);
  return {.form = XmiChunkHeader::Read(reader),
          .type = ReadId(reader),
          .first_chunk = XmiChunkHeader::Read(reader)};
}

ByteBuffer SingleSequenceHeader::Encode() const {
  ByteWriter writer;
  // 22 - 8 = 14: the type, the INFO header and the count.
  writer.Text("FORM").Be32(XmiDirectoryHeader::kSize - XmiChunkHeader::kSize).Text("XDIR");
  writer.Text("INFO").Be32(sizeof(uint16_t)).Le16(1);
  // `Size` includes the sequence's own header: a length of 100 gives 4 + 108 = 112.
  writer.Text("CAT ").Be32(kTypeSize + sequence.Size()).Text("XMID");
  return writer.Done();
}
