// Spektal: lists the sequences, timbres and events of XMI files.
#include "common/xmi_format.h"
#include "listers/event_listing.h"
#include "listers/lister_frame.h"

namespace {

constexpr std::string_view kHelp = R"(VERWENDUNG:
    Spektal xmidfile[.xmi] [-list|-all]             (Wildcards erlaubt)
ZWECK:
    Auflisten der Information eines FORM Xmidis (XMI) Files.
    -list gibt Liste aller Midi Meta-Events aus.
    -all gibt auch die Midi Noten-Events aus. (Lange Liste))";

// What ends the listing of a file, if anything does.
using Fault = std::optional<std::string_view>;

constexpr std::string_view kCutOff = "Unerwartetes Ende des XMI";
constexpr std::string_view kInvalid = "Ungültige Werte im XMI";

constexpr size_t kTimbreRowSize = 10 * sizeof(uint16_t);
// With ids shown as four characters each, the text before the first row takes 22 characters plus
// the digits of the size. Further rows thus stand exactly below the first when that size has two
// digits.
constexpr size_t kTimbreRowIndent = 24;

class XmiWalk {
 public:
  XmiWalk(InputFile& input, EventSwitches switches) : input_(input), reader_(input, 0), switches_(switches) {}

  // Returns where the walk stopped.
  uint64_t List() {
    // A fault goes to the output, and the position is returned all the same, so the foot line has
    // a total in either case.
    if (const Fault fault = ListDirectoryAndSequences()) WriteFault(*fault);
    return position_;
  }

 private:
  Fault ListDirectoryAndSequences() {
    if (input_.Size() < XmiDirectoryHeader::kSize) {
      position_ = input_.Size();
      return kCutOff;
    }
    const auto header = XmiDirectoryHeader::Parse(input_.ReadAt(0, XmiDirectoryHeader::kSize));
    // Set before the directory is checked, so that a fault there still leaves the promised start
    // of the sequences as the result.
    position_ = header.FirstSequence();
    Fault fault = ListDirectory(header);
    for (uint32_t number = 1; !fault && number <= header.sequence_count; ++number) {
      fault = ListSequence(number);
    }
    return fault;
  }

  Fault ListDirectory(const XmiDirectoryHeader& header) {
    WriteItem("HEADER", header.form.Size());
    WriteDetail("Tracks", header.sequence_count, HexWordText(header.sequence_count));
    const FileRange info = {XmiDirectoryHeader::kInfoBody, header.info.length};
    // The sizes are written before this test, so a cut-off file still shows what its header
    // states. The info bytes follow once they are known to be present.
    if (header.form.Size() > input_.Size() || !info.LiesIn(input_)) return kCutOff;

    Write("    XdirInfo (", info.size, " Byte): ");
    info.ForEachPiece(input_, kPieceSize, [](Bytes piece) { Write(HexBytesText(piece, " ")); });
    WriteLine();
    return std::nullopt;
  }

  Fault ListSequence(uint32_t number) {
    const ByteBuffer bytes = input_.ReadAt(position_, XmiSequenceHead::kSize);
    const auto head = XmiSequenceHead::Parse(bytes);
    // As soon as the file holds enough bytes for an id, a wrong form counts as invalid even if the
    // rest of the head is cut off. With fewer bytes it is a cut-off.
    if (bytes.size() >= head.form.id.size() && !IsXmiForm(bytes)) return kInvalid;
    if (bytes.size() < XmiChunkHeader::kSize) return kCutOff;
    WriteLine(RightAligned(number, 2), " FORM Track (", head.form.Size(), " Byte)");

    const FileRange first_body = {position_ + XmiSequenceHead::kSize, head.first_chunk.length};
    // The first body is computed from the old position and must come before this line. From here
    // on position_ is the end of this sequence, which ListSequenceChunks and the functions below
    // it rely on as their limit.
    position_ += head.form.Size();
    if (bytes.size() < XmiSequenceHead::kSize) return kCutOff;
    // Of a sequence that the file cuts off, what it holds is listed first.
    if (const Fault fault = ListSequenceChunks(head, first_body)) return fault;
    return position_ > input_.Size() ? Fault(kCutOff) : std::nullopt;
  }

  Fault ListSequenceChunks(const XmiSequenceHead& head, FileRange first_body) {
    const bool has_timbres = head.BeginsWith("TIMB");
    // Timbres that run past their sequence are not written, because they would show bytes of
    // whatever follows. The line is ended nevertheless and the fault comes after it.
    const bool fits_sequence = first_body.End() <= position_;
    Write("    ", FileText(head.type), FileText(head.first_chunk.id), " (",
          kXmiFormHeadSize + first_body.size, " Byte): ");
    if (has_timbres && fits_sequence) WriteTimbres(first_body.In(input_));
    WriteLine();

    // Comes before the test of the file's end, since ListXmiEvents makes that test itself after
    // listing the events that are there.
    if (head.BeginsWith("EVNT") && switches_.ListEvents) return ListXmiEvents(first_body);
    // A cut-off file goes before an invalid length. If the sequence ends at 200 and the body at
    // 260, a file of 240 bytes is cut off, one of 300 is invalid.
    if (!first_body.LiesIn(input_)) return kCutOff;
    if (has_timbres && !fits_sequence) return kInvalid;
    if (has_timbres && switches_.ListEvents) return ListChunksUpToEvents(first_body.End());
    return std::nullopt;
  }

  void WriteTimbres(FileRange body) {
    // Drops an odd last byte, 21 becoming 20. As a row is an even number of bytes too, the reader
    // below finds whole words in each row.
    body.size -= body.size % sizeof(uint16_t);
    bool is_first_row = true;
    body.ForEachPiece(input_, kTimbreRowSize, [&](Bytes row) {
      // The first row continues the line with the chunk's size. Later rows open their own line,
      // and the caller ends the last one.
      if (!std::exchange(is_first_row, false)) Write('\n', std::string(kTimbreRowIndent, ' '));
      for (ByteReader words(row); !words.AtEnd();) Write(HexWordText(words.Le16()), ' ');
    });
  }

  Fault ListChunksUpToEvents(uint64_t next) {
    // Goes on while a whole chunk head fits before the sequence's end. Even an empty chunk moves
    // next on by the size of its head, so the loop comes to an end.
    while (next + XmiChunkHeader::kSize <= position_) {
      const ByteBuffer bytes = input_.ReadAt(next, XmiChunkHeader::kSize);
      if (bytes.size() < XmiChunkHeader::kSize) return kCutOff;
      ByteReader fields(bytes);
      const auto chunk = XmiChunkHeader::Read(fields);
      const FileRange body = {next + XmiChunkHeader::kSize, chunk.length};
      if (chunk.Is("EVNT")) return ListXmiEvents(body);
      WriteLine("    ", FileText(chunk.id), " (", chunk.Size(), " Byte)");
      if (!body.LiesIn(input_)) return kCutOff;
      next = body.End();
    }
    // The next sequence can still be found, so the walk goes on.
    WriteFault("Kein EVNT Chunk im Track");
    return std::nullopt;
  }

  // The bytes up to the end of the sequence are read as plain MIDI messages, so delays and note durations
  // show as further messages. The file may end before the chunk does.
  Fault ListXmiEvents(FileRange chunk) {
    WriteLine("Cmd:Daten       Bedeutung");
    // Takes in the bytes up to the sequence's end, not just the chunk's stated length. The minimum
    // keeps the unsigned subtraction from wrapping: a chunk starting at 300 in a sequence ending
    // at 280 gives size 0.
    EventListing events(reader_, {chunk.start, position_ - std::min(chunk.start, position_)},
                        switches_.ListAllEvents, SecondDataByte::UnlessStatus);
    while (!events.AtEnd()) {
      const ListedEvent event = events.ListNext();
      if (event == ListedEvent::CutOff) return kCutOff;
      if (event == ListedEvent::EndOfTrack) break;
    }
    // Reached after an end of track as well, so a chunk whose length exceeds the file is reported
    // even if its events ended properly.
    return chunk.LiesIn(input_) ? std::nullopt : Fault(kCutOff);
  }

  InputFile& input_;
  BufferedReader reader_;
  EventSwitches switches_;
  // Of the next sequence, and thus the end of the one being listed.
  uint64_t position_ = 0;
};

void ListXmiFile(Listing& file) {
  ListFramed(file, [&] { return XmiWalk(file.input, EventSwitches::Of(file.parameters)).List(); });
}

int XmiListerMain(int argc, char** argv) {
  return RunLister(argc, argv,
                   {.banner = "Fernoks XMI HEADER Lister v1.03",
                    .help = kHelp,
                    .extension = ".xmi",
                    .name_is_optional = true,
                    .list = ListXmiFile});
}

}  // namespace

int main(int argc, char** argv) { return XmiListerMain(argc, argv); }
