// Blokar: lists the header and the blocks of VOC files.
#include "common/command_line.h"
#include "common/voc_format.h"
#include "listers/file_range.h"
#include "listers/lister_frame.h"

namespace {

// Walks a VOC from block to block and prints a title and the details of each. The block type
// indexes kBlockKinds, which tells how many field bytes to read, where the body's length comes
// from and which function prints the fields. Sample data is measured but not read. With "-sr" the
// same walk runs, but prints just the name and the sampling rates.
constexpr std::string_view kHelp = R"(VERWENDUNG:
    Blokar voicefile[.voc] [-sr]                      (Wildcards erlaubt)
ZWECK:
    Auflisten der Headerinformation eines Creative Labs Voice (VOC) Files.
    Bei -sr nur Name und Samplingrate.)";

constexpr std::string_view kCutOff = "Unerwartetes Ende des VOC";
constexpr size_t kNameFieldWidth = 34;
constexpr size_t kMostNameFieldBlanks = 9;
constexpr size_t kDumpRow = 32;

// One block whose header and shown fields are all in the file.
struct Block {
  InputFile& input;
  FileRange body;
  // Holds the leading fields alone, not the samples or text behind them. Its position tells how
  // much of the body has been used up.
  ByteReader fields;
};

void WriteWordDetail(std::string_view label, uint16_t value) {
  WriteDetail(label, value, HexWordText(value));
}

// Call this after the fields have been read, since what is left of the body counts as samples. A
// body of 1002 bytes with two field bytes read shows 1000. The signed cast makes a body shorter
// than its fields show a negative number.
void WriteSampleBytes(const Block& block) {
  WriteLine("    Sampling Daten ", static_cast<int64_t>(block.body.size - block.fields.Position()), " Byte");
}

std::string RateText(uint8_t time_constant) {
  return Concat("Sampling Rate: ", TimeConstantToRate(time_constant), "Hz (", HexByteText(time_constant),
                "h)");
}

std::string PackingText(uint8_t packing) {
  // There is no default case, so a value without a name falls through to the text below, which
  // counts channels from Adpcm2 upwards: two above it means two channels.
  switch (static_cast<VocPacking>(packing)) {
    case VocPacking::Pcm8: return "keine (8 bit)";
    case VocPacking::Adpcm4: return "auf 4 bit";
    case VocPacking::Adpcm3: return "auf 2.6 bit";
    case VocPacking::Adpcm2: return "auf 2 bit";
  }
  return Concat("Multi DAC: ", packing - static_cast<uint8_t>(VocPacking::Adpcm2), " Kanaele");
}

void DumpRow(Bytes row) {
  WriteLine("    ", FileText(row));
  WriteLine(HexBytesText(row));
}

// The last row is the remainder, even when nothing remains.
void Dump(InputFile& input, FileRange range) {
  // A damaged length may reach past the end of the file, and such a range is not dumped at all.
  if (!range.LiesIn(input)) return;
  range.ForEachPiece(input, kDumpRow, DumpRow);
  // A range of 40 bytes ends with a row of 8, but one of 64 has no partial row, so an empty one is
  // added. An empty range gets just that row.
  if (range.size % kDumpRow == 0) DumpRow({});
}

void ListSound(Block& block) {
  WriteLine("    ", RateText(block.fields.U8()));
  const uint8_t packing = block.fields.U8();
  WriteDetail("Compression Type", PackingText(packing), HexByteText(packing));
  // Both field bytes must have been read by now, or they would be counted as samples.
  WriteSampleBytes(block);
}

void ListSilence(Block& block) {
  const uint16_t length = block.fields.Le16();
  // The field holds one less than the length. The sum is an int, so 0xFFFF shows 65536 instead of
  // wrapping to zero.
  WriteDetail("Laenge", length + 1, HexWordText(length));
  WriteLine("    ", RateText(block.fields.U8()));
}

void ListRepeat(Block& block) {
  const uint16_t count = block.fields.Le16();
  // Must come before the general case, which would show the endless mark as an ordinary number.
  if (count == kVocEndlessRepeat) return WriteDetail("Anzahl", "Endlosschleife", "$FFFF");
  WriteDetail("Anzahl", static_cast<uint16_t>(count - 1), HexWordText(count));
}

void ListExtended(Block& block) {
  constexpr std::array<std::string_view, 2> kModes = {"mono", "stereo"};
  const uint16_t time_constant = block.fields.Le16();
  const uint8_t packing = block.fields.U8();
  const uint8_t mode = block.fields.U8();
  // The mode also indexes kModes, so it is checked before use. With any other value the number of
  // channels is unknown, and the time constant and rate are left out.
  const bool is_valid = mode < kModes.size();
  WriteDetail("Modus", is_valid ? kModes[mode] : "ungültiger Wert", HexByteText(mode));
  if (is_valid) {
    const uint32_t channels = mode + 1;
    WriteWordDetail("Zeit Konstante", time_constant);
    // The time constant covers all channels together, so a stereo block whose constant gives 44100
    // shows 22050.
    WriteLine("    Sampling Rate: ", ExtendedTimeConstantToRate(time_constant) / channels);
  }
  WriteDetail("PACK", packing, HexByteText(packing));
}

void ListNewSound(Block& block) {
  const uint16_t rate = block.fields.Le16();
  WriteDetail("Sampling Rate", Concat(rate, "Hz"), HexWordText(rate));
  WriteWordDetail("Unbekannte Daten", block.fields.Le16());
  WriteSampleBytes(block);
}

struct BlockKind {
  std::string_view title;
  // Exactly this many bytes are read before `list` is called, so it must not take more from the
  // reader.
  uint32_t field_size = 0;  // Of the fields that are shown.
  // If not, the body is just the fields, whatever the header says.
  bool has_length = false;
  // Does nothing by default, so kinds without details can leave it out and still be called.
  void (*list)(Block& block) = [](Block& /*block*/) {};
};

// By block type.
constexpr auto kBlockKinds = std::to_array<BlockKind>({
    {"TERMINATOR"},
    {"SOUND DATA", 2, true, ListSound},
    {"SOUND CONTINUE", 0, true, [](Block& block) { WriteSampleBytes(block); }},
    {"SILENCE", 3, false, ListSilence},
    {"MARKER", 2, false, [](Block& block) { WriteWordDetail("Marke", block.fields.Le16()); }},
    {"TEXT", 0, true, [](Block& block) { Dump(block.input, block.body); }},
    {"REPEAT", 2, false, ListRepeat},
    {"END REPEAT"},
    {"EXTENDED", 4, false, ListExtended},
    {"SOUND DATA", 4, true, ListNewSound},
});

// Keeps the place in the file between blocks. List checks the file header, sets the position to
// the first block and calls ListBlock until that reports the end or a fault.
class VocWalk {
 public:
  VocWalk(InputFile& input, bool rate_only) : input_(input), RateOnly(rate_only) {}

  // Returns where the walk stopped.
  uint64_t List() {
    const ByteBuffer bytes = input_.ReadAt(0, VocFileHeader::kSize);
    if (bytes.size() < VocFileHeader::kSize) {
      WriteFault(kCutOff);
      return bytes.size();
    }
    const auto header = VocFileHeader::Parse(bytes);
    if (!RateOnly) ListHeader(header, Slice(Bytes(bytes), 0, kVocSignature.size()));
    // The header itself says where the blocks begin, which may be further on than its own end.
    position_ = header.first_block;
    while (ListBlock()) continue;
    return position_;
  }

 private:
  void ListHeader(const VocFileHeader& header, Bytes description) {
    WriteItem("HEADER", VocFileHeader::kSize);
    WriteLine("    ", FileText(description), ' ', HexByteText(header.end_of_text), 'h');
    WriteLine("    Versionsnummer ", HighByte(header.version), '.', LowByte(header.version));
    // Also keeps the subtraction below from wrapping when the offset points into the header.
    if (header.first_block <= VocFileHeader::kSize) return;
    const FileRange gap = {VocFileHeader::kSize, uint64_t{header.first_block} - VocFileHeader::kSize};
    WriteLine(" ■ Bereich zwischen Header und Daten(", gap.size, " Byte):");
    Dump(input_, gap);
  }

  // Returns whether another block should follow.
  bool ListBlock() {
    const ByteBuffer bytes = input_.ReadAt(position_, VocBlockHeader::kSize);
    ByteReader reader(bytes);
    const auto header = VocBlockHeader::Read(reader);
    const auto type = static_cast<uint8_t>(header.type);
    // The type must be checked before it indexes the table.
    if (type >= kBlockKinds.size()) return EndWithFault("Ungültiger Blocktype");
    if (reader.Overran()) return EndWithFault(kCutOff);

    const BlockKind& kind = kBlockKinds[type];
    // For kinds without a length the table decides: a marker that claims 100 bytes still has a
    // body of 2, and the next block is looked for right behind those.
    const FileRange body = {position_ + reader.Position(), kind.has_length ? header.length : kind.field_size};
    // Has to run before position_ moves on, because the title's size is counted from the start of
    // this block.
    if (!RateOnly) WriteTitle(header.type, kind.title, body);
    // A body that claims more than the file holds is noticed later, when its fields or the next
    // block header cannot be read.
    position_ = body.End();

    const ByteBuffer fields = input_.ReadAt(body.start, kind.field_size);
    if (fields.size() < kind.field_size) return EndWithFault(kCutOff);
    Block block = {input_, body, ByteReader(fields)};
    if (!RateOnly) kind.list(block);
    // The block's own function has not run in this mode, so the reader still stands on the first
    // field, the time constant.
    if (RateOnly && header.type == VocBlockType::Sound) WriteLine(RateText(block.fields.U8()));
    return header.type != VocBlockType::Terminator;
  }

  // A text is measured without its header, and the terminator has no details to announce.
  void WriteTitle(VocBlockType type, std::string_view title, FileRange body) const {
    // The other kinds count their header too: a marker with 4 header bytes and 2 field bytes shows
    // 6.
    const uint64_t size = type == VocBlockType::Text ? body.size : body.End() - position_;
    WriteLine(' ', static_cast<uint8_t>(type), ' ', title, " (", size, " Byte)",
              type == VocBlockType::Terminator ? "" : ":");
  }

  static bool EndWithFault(std::string_view text) {
    WriteFault(text);
    return false;
  }

  InputFile& input_;
  bool RateOnly;
  // Start of the block to be read next; at the end of the walk, the value that List returns.
  uint64_t position_ = 0;
};

void ListVocFile(Listing& file) {
  const bool rate_only = HasWholeSwitch(file.parameters, "sr");
  VocWalk walk(file.input, rate_only);
  if (!rate_only) return ListFramed(file, [&] { return walk.List(); });
  const std::string head = HeadText(file);
  // The column is nine wider than the name, up to 34: a name of 8 characters gets 17, one of 30
  // gets 34.
  Write(NameColumn(head, std::min(kNameFieldWidth, head.size() + kMostNameFieldBlanks)));
  walk.List();
}

int VocListerMain(int argc, char** argv) {
  return RunLister(
      argc, argv,
      {.banner = "Fernoks VOC HEADER Lister v1.03", .help = kHelp, .extension = ".voc", .list = ListVocFile});
}

}  // namespace

int main(int argc, char** argv) { return VocListerMain(argc, argv); }
