// Frelox: one Amiga sound (signed samples) to raw unsigned data or to SND. Without "-f" it works both ways.
#include "common/samples.h"
#include "common/snd_format.h"
#include "converters/converter_frame.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

// Flips the sign of one file's samples, behind a front part that depends on "-f". With it,
// ReplaceHeader puts an SND header in place of the Amiga one; without it, the bytes before the
// start offset go out unchanged. Either way the input must then stand at the first sample, since
// MapBlocks goes on from there to the end. There is no batch: the steps of the frame are called
// one by one.
constexpr std::string_view kUsage =
    R"(Zum Konvertieren von Amiga signed raw Sounddaten (SND) zum PC-Snd Format.
Verwendung:
               Frelox insound outsound [-sStartoff] [-f]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei.
-sStartoff . Relative Adresse, bei der mit der Konvertierung begonnen wird.
-f ......... echtes SND Format erzeugen (00 00 SR SR 00 00 00 00 unsigned raw
             Daten, SRSR = Samplingrate.) Nicht mit -s verwendbar.

Die Amiga signed Raw Dateien haben folgendes Aussehen:
     ■ signed Raw Daten
oder ■ 00 00 LLLL signed Raw Daten wobei LLLL die Länge des Sämples in HI LO
       Notation ist. (LLLL=Filesize-4)
oder ■ 00 00 LLLL SRSR signed Raw Daten wobei LLLL die Länge des Sämples in
       HI LO Notation ist und SRSR die Samplingrate in HILO Notation ist.

Das ganze geht auch umgekehrt. WAV, VOC oder SND können so zu Amiga-Snd gemacht
werden, wobei dort der Header händisch gemacht werden muss.)";

// One of the three layouts that the usage text shows. Where there is a header, it is all that stands in front
// of the last LLLL bytes.
struct AmigaRawHeader {
  static constexpr uint64_t kSizeWithoutRate = 4;
  static constexpr uint64_t kSizeWithRate = 6;
  // 65539 bytes, the size of a whole file with the highest 16-bit LLLL behind a header of 4 bytes.
  static constexpr uint64_t kLargestSize = kSizeWithoutRate + UINT16_MAX;
  static constexpr uint16_t kDefaultRate = 10000;

  uint64_t size = 0;
  uint16_t sample_rate = kDefaultRate;

  static AmigaRawHeader Parse(Bytes head, uint64_t file_size) {
    ByteReader reader(head);
    if (reader.Be16() != 0 || reader.Overran()) return {};
    // The minimum keeps the unsigned difference from wrapping: LLLL = 500 in a file of 300 bytes
    // gives 0, which is raised to 4 below.
    const uint64_t size = file_size - std::min<uint64_t>(reader.Be16(), file_size);
    // This is no header, but a long sound that begins with silence.
    if (size > kLargestSize) return {};
    // With LLLL = 20000, a file of 20006 bytes gives 6, and the rate is read from the two bytes
    // behind LLLL; one of 20004 bytes gives 4 and keeps the rate of 10000.
    return {std::max(size, kSizeWithoutRate), size >= kSizeWithRate ? reader.Be16() : kDefaultRate};
  }
};

uint32_t ParseStartOffset(const Parameters& parameters) {
  const auto text = parameters.ValueAfter({"-s", "-S"});
  if (!text) return 0;
  // Text that is no number counts as 0 and is refused like a typed 0; only a line without the
  // switch yields 0.
  const int32_t offset = ParseInteger(*text).value_or(0);
  if (offset <= 0) Refuse(kBadArgument, "Startoffsett ist ungültig.\n");
  return offset;
}

// The names keep their order among the names, wherever the switches stand.
Job PlanAmigaJob(const Parameters& parameters) {
  const std::vector<std::string> names = FileParameters(parameters);
  const auto source = DirectoryEntry::Of(WithDefaultExtension(names.empty() ? "" : names[0], "."));
  if (!CanOpen(source.path)) {
    // This must come first, as RefuseMissingInput does not return and would report a pipe or
    // device as missing.
    RefuseSpecialInput(source.path.Host(), kFailedFile);
    RefuseMissingInput();
  }
  const std::string output_name = names.size() < 2 ? "" : names[1];
  return PlanJobs({source}, output_name, ".snd", OntoInput::ToStandardOutput).front();
}

void ReplaceHeader(InputFile& input, OutputFile& output) {
  const auto header = AmigaRawHeader::Parse(input.ReadAt(0, AmigaRawHeader::kSizeWithRate), input.Size());
  output.Write(SndHeader{header.sample_rate}.Encode());
  // Leaves the input behind the old header, or at 0 where there is none, so that no header byte is
  // converted as a sample.
  input.Seek(header.size);
}

void ConvertAmigaRawToSnd(const Parameters& parameters) {
  StartConverter(" -=> Fernoks AmigaSND zu PcSND <=-", kUsage, BatchNeedsUsage(parameters));
  const uint32_t start_offset = ParseStartOffset(parameters);
  RefuseNamesOutOfPlace(parameters, {.tool = "Frelox",
                                     .count = 2,
                                     .meaning = "eine Quelldatei und eine Zieldatei",
                                     .output_extension = ".snd"});
  const Job job = PlanAmigaJob(parameters);
  InputFile input(job.source.path);
  OutputFile output = job.OpenOutput();
  if (parameters.Has({"-f", "-F"})) {
    ReplaceHeader(input, output);
  } else {
    // With "-s44", the first 44 bytes keep their values and the sign flips from byte 44 on.
    CopyBlocks64K(input, output, start_offset);
  }
  MapBlocks<FlipSign>(input, output);
  // RunConverter is not used here, so nothing else commits the output.
  output.Commit();
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, ConvertAmigaRawToSnd); }
