/*
 * Converts the VOC file header and block headers between structs and bytes. Reading starts behind
 * the signature and passes over the check word; writing supplies both. The head of a sound block
 * builds on the plain block header's encoder.
 */
#include "common/voc_format.h"

namespace {

constexpr uint16_t kVersionCheckOffset = 0x1234;

}  // namespace

VocFileHeader VocFileHeader::Parse(Bytes file) {
  ByteReader reader(file, kVocSignature.size());
  return {.end_of_text = reader.U8(), .first_block = reader.Le16(), .version = reader.Le16()};
}

ByteBuffer VocFileHeader::Encode() const {
  // Computed as int, then cut to 16 bits: version 010Ah gives FEF5h + 1234h = 11129h, stored as
  // 1129h.
  const uint16_t check = ~version + kVersionCheckOffset;
  return ByteWriter().Text(kVocSignature).U8(end_of_text).Le16(first_block).Le16(version).Le16(check).Done();
}

VocBlockHeader VocBlockHeader::Read(ByteReader& reader) {
  const auto type = static_cast<VocBlockType>(reader.U8());
  // A terminator is one byte long, so reading a length here would take bytes that are not its own.
  return {type, type == VocBlockType::Terminator ? 0 : reader.Le24()};
}

ByteBuffer VocBlockHeader::Encode() const {
  ByteWriter writer;
  writer.U8(static_cast<uint8_t>(type));
  if (type != VocBlockType::Terminator) writer.Le24(length);
  return writer.Done();
}

ByteBuffer EncodeVocSoundHead(uint32_t sample_bytes, uint8_t time_constant, VocPacking packing) {
  // The length leaves out the block header but counts the two bytes behind it: 1000 sample bytes
  // give 1002.
  const VocBlockHeader header = {VocBlockType::Sound,
                                 kVocSoundHeadSize - VocBlockHeader::kSize + sample_bytes};
  return ByteWriter().Append(header.Encode()).U8(time_constant).U8(static_cast<uint8_t>(packing)).Done();
}
