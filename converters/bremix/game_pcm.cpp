/*
 * Turns one game PCM file into a VOC file and finishes its status line. The header is checked
 * first, then the options, the planned target and the keyboard; only after that is the output
 * opened. A file that already holds a VOC behind its header is copied from the signature on, and
 * any other is cut into VOC blocks. Each step returns a `Stop` to end the work early, and the
 * output is committed only when none did.
 */
#include "converters/bremix/game_pcm.h"

#include "common/voc_format.h"
#include "platform/dos/runtime.h"

namespace {

// With a time constant and a packing in front, a piece still makes a block whose length fits 16 bits.
constexpr size_t kVocPieceSize = 65532;
constexpr std::string_view kEmbeddedVocMark = kVocSignature.substr(0, 8);
// Counted from behind the 8-byte header, not from the start of the file.
constexpr size_t kLastEmbeddedVocOffset = 83;
constexpr size_t kOutputNameColumn = 15;

// Big-endian: a zero, the type, the length of the samples (32 bits, signed), the rate (16 bits).
struct GamePcmHeader {
  // Signed and 64 bits wide, so that adding a negative stated length neither wraps nor turns into
  // a huge unsigned number.
  static constexpr int64_t kSize = 8;

  GamePcmType type = GamePcmType::Speech;
  int32_t sample_length = 0;
  uint16_t sample_rate = 0;

  static std::optional<GamePcmHeader> Parse(Bytes head) {
    ByteReader reader(head);
    if (reader.U8() != 0) return std::nullopt;
    const GamePcmHeader header = {static_cast<GamePcmType>(reader.U8()), static_cast<int32_t>(reader.Be32()),
                                  reader.Be16()};
    // The type later becomes the packing of the VOC block, so only 0 and 1 may pass.
    if (header.type > GamePcmType::Effect) return std::nullopt;
    return header;
  }
};

// Why a file was not converted, in the words that end its status line.
struct Stop {
  std::string text;
  // False where the user or the options left the file out; the batch then does not count it as
  // failed.
  bool is_failure = true;
};

using Result = std::optional<Stop>;

Stop PassedOver(std::string text) { return {std::move(text), false}; }
Stop CancelledBeforeCopy() { return PassedOver("vom Benutzer abgebrochen."); }

// Serves a single file. The job and the keyboard are held by reference and must outlive it. The
// input's position is shared state: it tells the block writer which piece comes next.
class GamePcmFile {
 public:
  GamePcmFile(const Job& job, Keyboard& keyboard) : job_(job), keyboard_(keyboard), input_(job.source.path) {}

  Result Convert(const GamePcmOptions& options) {
    auto header = GamePcmHeader::Parse(input_.ReadAt(0, GamePcmHeader::kSize));
    if (!header) return Stop{"ist keine gültige PCM (Space Hulk) Datei."};
    // The length must account for the whole file: 1000 samples need exactly 1008 bytes. A negative
    // length gives a sum below 8 and fails for a file with a full header.
    if (GamePcmHeader::kSize + header->sample_length != static_cast<int64_t>(input_.Size())) {
      return Stop{"hat ungültige Eintragungen für die Sampledatenlänge."};
    }
    header->sample_rate = ConfirmRateOverride(keyboard_, header->sample_rate, options.default_rate);
    // Must come before `RateToTimeConstant`, which divides by the rate and has no valid result
    // below 3907: 3907 gives 256 - 255 = 1. The 16-bit field already keeps the upper limit.
    if (header->sample_rate < kLowestSampleRate) return Stop{"- Zu kleine Samplingrate."};

    const bool is_effect = header->type == GamePcmType::Effect;
    if (is_effect) Write("(FX) ");
    // Stands behind the header and rate checks, so a bad file of the unwanted kind still counts as
    // failed.
    if (options.only_type && options.only_type != header->type) {
      return PassedOver(is_effect ? "ist ein Laufzeiteffekt, wird übersprungen."
                                  : "ist ein Teil der Sprache, wird übersprungen.");
    }
    // The target matters only for a file that would really be converted, so these refusals wait
    // until the type filter has passed it.
    if (job_.refusal == Refusal::OntoInput) return Stop{"- Die Zieldatei ist zugleich eine Eingabedatei."};
    if (job_.refusal == Refusal::WrittenBefore) {
      return Stop{"- Die Zieldatei wurde soeben erzeugt und wird nicht überschrieben."};
    }
    if (EscPressed()) return CancelledBeforeCopy();
    return SeekEmbeddedVoc() ? CopyEmbeddedVoc() : WrapInVoc(*header);
  }

 private:
  // Any other key is dropped, except an answer that was put down in advance for a later question.
  bool EscPressed() {
    const auto key = keyboard_.PeekKey();
    // A j or n that was not typed stays in the queue; a typed one is read below and dropped.
    if (!key || (!keyboard_.IsTyped() && (*key == 'j' || *key == 'n'))) return false;
    return keyboard_.ReadKey() == kEsc;
  }

  // Where there is none, the input is left at its first sample.
  bool SeekEmbeddedVoc() {
    // 83 + 8 = 91 bytes, so a mark that starts at the last allowed offset is still read whole.
    const ByteBuffer data =
        input_.ReadAt(GamePcmHeader::kSize, kLastEmbeddedVocOffset + kEmbeddedVocMark.size());
    const auto mark = std::search(data.begin(), data.end(), kEmbeddedVocMark.begin(), kEmbeddedVocMark.end());
    const bool found = mark != data.end();
    // A mark right behind the header gives position 8, so the copy begins with the VOC signature
    // itself.
    input_.Seek(GamePcmHeader::kSize + (found ? mark - data.begin() : 0));
    return found;
  }

  Result CopyEmbeddedVoc() {
    Write("kopiere: ");
    OutputFile output = job_.OpenOutput();
    while (input_.Remaining() > 0) {
      if (auto stop = CopyPiece({}, output)) return stop;
    }
    // The pass that finds nothing more shows on the status line like the others.
    if (auto stop = CopyPiece({}, output)) return stop;
    // Reached only after every piece has been written; each early return leaves the output
    // uncommitted.
    output.Commit();
    return std::nullopt;
  }

  Result WrapInVoc(const GamePcmHeader& header) {
    if (EscPressed()) return CancelledBeforeCopy();
    OutputFile output = job_.OpenOutput();
    if (auto stop = Put(VocFileHeader().Encode(), output)) return stop;
    // With no samples the loop does not run, and the file consists of the header and the
    // terminator.
    while (input_.Remaining() > 0) {
      if (auto stop = CopyPiece(NextBlockHead(header), output)) return stop;
    }
    if (auto stop = Put(VocBlockHeader{VocBlockType::Terminator}.Encode(), output)) return stop;
    output.Commit();
    return std::nullopt;
  }

  ByteBuffer NextBlockHead(const GamePcmHeader& header) const {
    // The same minimum as in `CopyPiece`, taken before the piece is read, so the stated length
    // matches the bytes that follow. 100000 samples make a sound block of 65532 and a continuation
    // of 34468.
    const uint32_t piece = std::min<uint64_t>(input_.Remaining(), kVocPieceSize);
    // Only the first piece starts at position 8. It carries the rate and the packing, and later
    // ones inherit them.
    if (input_.Position() > GamePcmHeader::kSize) {
      return VocBlockHeader{VocBlockType::Continuation, piece}.Encode();
    }
    return EncodeVocSoundHead(piece, RateToTimeConstant(header.sample_rate),
                              static_cast<VocPacking>(header.type));
  }

  // Writes `head` and the next piece of the input in one go.
  Result CopyPiece(Bytes head, OutputFile& output) {
    // The buffer is reused from piece to piece. `head` must not point into it, since resizing may
    // move it.
    block_.resize(head.size() + std::min<uint64_t>(input_.Remaining(), kVocPieceSize));
    std::copy(head.begin(), head.end(), block_.begin());
    Write('r');
    if (FailureOf([&] { input_.Read(MutableBytes(block_).subspan(head.size())); })) {
      return Stop{" - Zu frühes Ende des PCM."};
    }
    Write('w');
    if (auto stop = Put(block_, output)) return stop;
    // Asked after the last piece too, so Esc can still stop the file before it is committed.
    if (EscPressed()) return PassedOver(" - vom Benutzer abgebrochen.");
    return std::nullopt;
  }

  static Result Put(Bytes bytes, OutputFile& output) {
    if (FailureOf([&] { output.Write(bytes); })) return Stop{" - Fehler beim Schreiben des Vocs."};
    return std::nullopt;
  }

  const Job& job_;
  Keyboard& keyboard_;
  InputFile input_;
  ByteBuffer block_;
};

}  // namespace

bool ConvertGamePcmToVoc(const Job& job, const GamePcmOptions& options, Keyboard& keyboard) {
  // The constructor opens the input, so the test must come before the object is made.
  const Result stop = CanOpen(job.source.path) ? GamePcmFile(job, keyboard).Convert(options)
                                               : Stop{"kann nicht geöffnet werden."};
  if (stop) {
    WriteLine(stop->text);
    return !stop->is_failure;
  }
  WriteLine(" -> ", NameColumn(UpperCase(job.target.Leaf()), kOutputNameColumn), "OK");
  return true;
}
