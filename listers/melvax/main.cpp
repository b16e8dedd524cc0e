// Melvax: writes the sequences of an XMI file to files of their own.
#include <set>

#include "common/command_line.h"
#include "common/dos_blocks.h"
#include "common/xmi_format.h"
#include "listers/file_range.h"
#include "listers/lister_frame.h"
#include "platform/dos/runtime.h"

namespace {

constexpr Lister kMelvax = {.banner = "Fernoks XMI TRACK Extractor v1.00",
                            .help = R"(VERWENDUNG:
    Melvax xmidfile[.xmi] [-nummer]             (Wildcards erlaubt)
ZWECK:
    Extrahieren einzelner Tracks eines FORM Xmidis (XMI) Files.
    Wird -nummer angegeben, so wird nur der nummer-te Track extrahiert.)",
                            .extension = ".xmi",
                            .name_is_optional = true,
                            .message_end = ""};

constexpr int kSourceFailed = 2;
constexpr size_t kStemLetters = 6;
// Up to the id of the first chunk.
constexpr size_t kShortestSequence = kXmiFormHeadSize + 4;

constexpr std::string_view kInvalid = "Dies ist kein gültiges XMI.";
constexpr std::string_view kTrackCutOff = "Unerwartetes Ende des Tracks.";

struct Choice {
  bool AllSequences = true;
  uint32_t SequenceNumber = 0;  // Counted from 1. A number that no file can have is above 65535.

  // Without a number, a sequence that does not begin with timbres is passed over. A number given
  // by the user takes its sequence whatever chunk comes first. Number 0 takes none, as counting
  // starts at 1.
  bool Takes(uint32_t number, const XmiSequenceHead& head) const {
    return AllSequences ? head.BeginsWith("TIMB") : number == SequenceNumber;
  }
};

// Whether only the number of its digits keeps the text from being an integer.
bool IsHugeNumber(std::string_view text) {
  const std::string_view digits = text.find('$') == std::string_view::npos ? "0123456789" : kHexDigits;
  // Finds where the trailing run of digits begins. For "99999999999" nothing else is found, and
  // npos + 1 wraps to 0; for "-99999999999" it is 1.
  const size_t first_digit = UpperCase(text).find_last_not_of(digits) + 1;
  // Tries the text again with just the first digit of that run: "-99999999999" becomes "-9", which
  // parses, so its length was the obstacle. "abc" stays whole and still fails.
  return ParseInteger(text.substr(0, first_digit + 1)).has_value();
}

Choice ReadNumberSwitch(const Parameters& parameters) {
  const std::string text = FindSwitch(parameters, "").value_or("");
  // A negative number turns into a huge unsigned one, -1 into 4294967295, and so is reported as
  // too high like UINT32_MAX below. Text that is no number at all leaves the choice at its
  // default.
  if (const auto number = ParseInteger(text)) return {false, static_cast<uint32_t>(*number)};
  return IsHugeNumber(text) ? Choice{false, UINT32_MAX} : Choice{};
}

// "battlemx.xmi" gives "battle01.xmi", and further on "battle100.xmi".
std::string OutputName(std::string_view source_leaf, uint32_t number) {
  const size_t dot = source_leaf.find('.');
  // The stem ends at the first dot. A name without a dot has an empty stem, so its output is named
  // by the number alone, as in "01.xmi".
  const std::string_view stem = source_leaf.substr(0, dot == std::string_view::npos ? 0 : dot);
  std::string_view surplus = stem;
  // Takes up to six characters off the front; what remains is the part to drop. "battlemx" leaves
  // "mx", and 8 - 2 = 6 letters are kept. A shorter stem is used whole.
  for (size_t i = 0; i < kStemLetters && !surplus.empty(); ++i) TakeCharacter(surplus);
  return Concat(stem.substr(0, stem.size() - surplus.size()), number < 10 ? "0" : "", number,
                kMelvax.extension);
}

// Puts a new header before the sequence, which is copied unchanged with its own FORM head. Copying
// in pieces spares holding the whole sequence in memory. Commit comes last, after the final piece.
void WriteSequence(InputFile& input, FileRange sequence, const XmiChunkHeader& form, const Path& target) {
  OutputFile output(target);
  output.Write(SingleSequenceHeader{form}.Encode());
  sequence.ForEachPiece(input, kPieceSize, [&](Bytes piece) { output.Write(piece); });
  output.Commit();
}

class SequenceExtractor {
 public:
  SequenceExtractor(const std::vector<Source>& sources, Choice choice) : choice_(choice) {
    for (const Source& source : sources) source_files_.insert(source.path.Identity());
    // A path without an identity yields nullopt. Left in the set, it would make any target without
    // an identity look like a source.
    source_files_.erase(std::nullopt);
  }

  bool HasFailed() const { return has_failed_; }

  void ExtractXmiSequences(const Source& source) {
    Write(source.name, ": ");
    WriteLine(ExtractFromFile(source.path));
    // Refusals are held back until the progress line has ended, and the exchange empties the list
    // for the next source.
    for (const std::string& refusal : std::exchange(refusals_, {})) WriteLine(refusal);
    ShowProgress();
  }

 private:
  // This and the next return the message that ends the progress line, if there is one.
  std::string_view ExtractFromFile(const Path& path) {
    if (!CanOpen(path)) return Failure("konnte nicht geöffnet werden.");
    InputFile input(path);
    const ByteBuffer bytes = input.ReadAt(0, XmiDirectoryHeader::kSize);
    // The form is tested before the length, so a short file of another kind is called no XMI
    // rather than a cut-off one.
    if (!IsXmiForm(bytes)) return Failure("Dies ist kein XMI.");
    if (bytes.size() < XmiDirectoryHeader::kSize) return Failure("Unerwartetes Ende des Headers.");
    const auto header = XmiDirectoryHeader::Parse(bytes);
    // This message and the next end the work on the file without marking a failure, so they do not
    // change the exit code.
    if (header.sequence_count == 1) return "XMI hat nur einen Track.";
    if (choice_.SequenceNumber > header.sequence_count) return "Tracknummer ist zu hoch.";
    return WalkSequences(input, header);
  }

  std::string_view WalkSequences(InputFile& input, const XmiDirectoryHeader& header) {
    uint64_t position = header.FirstSequence();
    for (uint32_t number = 1; number <= header.sequence_count; ++number) {
      const ByteBuffer bytes = input.ReadAt(position, XmiSequenceHead::kSize);
      // A head may be shorter than kSize near the file's end, but it must reach the first chunk's
      // id, which Takes compares.
      if (bytes.size() < kShortestSequence) return Failure("Unerwartetes Ende des inneren Headers.");
      if (!IsXmiForm(bytes)) return Failure(kInvalid);
      const auto head = XmiSequenceHead::Parse(bytes);
      const FileRange sequence = {position, head.form.Size()};
      const bool is_taken = choice_.Takes(number, head);
      if (is_taken && sequence.size < kShortestSequence) return Failure(kInvalid);
      // The checks come before ClaimOutput, so a sequence that cannot be copied whole neither
      // claims a name nor creates an output. One that is not taken is not checked here.
      if (is_taken && !sequence.LiesIn(input)) return Failure(kTrackCutOff);

      const auto target = is_taken ? ClaimOutput(OutputName(input.Location().Leaf(), number)) : std::nullopt;
      if (target) WriteSequence(input, sequence, head.form, *target);
      // A written sequence shows its bare number, one passed over or refused stands in
      // parentheses: "(1) 2 (3)".
      Write(target ? Concat(number) : Concat('(', number, ')'), ' ');
      position = sequence.End();
    }
    // Catches a last sequence that was not taken and runs past the file's end. With no sequences
    // the position is just the start of the first one, which need not exist.
    return header.sequence_count > 0 && position > input.Size() ? Failure(kTrackCutOff) : "";
  }

  // Only six letters of a source's name count, so an output's name may be that of a source, or of what
  // another source has just given.
  std::optional<Path> ClaimOutput(const std::string& name) {
    const Path target = here_.Find(name);
    const bool is_source = source_files_.contains(target.Identity());
    // The name is claimed as soon as it is tested, and case is folded so that spellings differing
    // in case count as one. From battlemx.xmi and battlefx.xmi both come battle01.xmi, and the
    // second is refused.
    if (!is_source && claimed_names_.insert(FoldCase(name)).second) return target;
    refusals_.push_back(Concat("FEHLER: ", name,
                               is_source ? " ist ein sourcefile" : " wurde soeben extrahiert",
                               " und wird nicht überschrieben."));
    has_failed_ = true;
    return std::nullopt;
  }

  std::string_view Failure(std::string_view message) {
    has_failed_ = true;
    return message;
  }

  Choice choice_;
  DirectorySnapshot here_{"."};
  std::set<std::optional<FileIdentity>> source_files_;
  std::set<std::string> claimed_names_;
  std::vector<std::string> refusals_;
  bool has_failed_ = false;
};

void SequenceExtractorMain(const Parameters& parameters) {
  StartLister(parameters, kMelvax);
  const std::vector<Source> sources = FindListerSources(parameters, kMelvax);
  SequenceExtractor extractor(sources, ReadNumberSwitch(parameters));
  for (const Source& source : sources) {
    if (!source.path.IsDirectory()) extractor.ExtractXmiSequences(source);
  }
  // The exit code is set after the last source, so one bad file does not keep the others from
  // being extracted.
  if (extractor.HasFailed()) Halt(kSourceFailed);
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, SequenceExtractorMain); }
