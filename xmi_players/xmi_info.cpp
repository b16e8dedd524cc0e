/*
 * Prints a file's directory entry, then walks its image once from front to back and dumps two
 * parts of it as hex.
 */
#include "xmi_players/xmi_info.h"

#include "common/hex_text.h"
#include "common/xmi_format.h"
#include "platform/dos/console.h"

namespace {

constexpr size_t kNameWidth = 14;
constexpr size_t kLongestLine = 255;

std::string HexLine(std::string_view label, Bytes bytes) {
  // The last cut counts the label too: at two digits a byte, 10 label characters leave room for 82
  // bytes.
  return Concat(label, HexBytesText(Slice(bytes, 0, kLongestLine), " ")).substr(0, kLongestLine);
}

}  // namespace

std::string XmiNameAndSize(const DirectoryEntry& file) {
  return Concat(NameColumn(file.name, kNameWidth), file.size);
}

void ShowXmiInfo(const DirectoryEntry& file, Bytes image) {
  const auto [year, month, day, hour, minute, second] = UnpackTime(file.packed_time);
  WriteLine();
  WriteLine("FILEINFO: ", XmiNameAndSize(file), "  ", day, '.', month, '.', year, "  ", hour, ':', minute,
            ':', second);

  ByteReader reader(image, XmiDirectoryHeader::kInfoBody);
  // Takes the full length even if the line shows less, since the next skip starts where this ends.
  WriteLine(HexLine("XDIRINFO: ", reader.Take(XmiDirectoryHeader::Parse(image).info.length)));
  reader.Skip(kXmiFormHeadSize);
  const auto sequence = XmiSequenceHead::Parse(reader.Take(XmiSequenceHead::kSize));
  Write(HexLine("XMIDTIMB: ", reader.Take(sequence.first_chunk.length)));
}
