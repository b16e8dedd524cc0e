// Kelvad: lists the directory and the timbres of an AD bank.
#include "common/command_line.h"
#include "common/hex_text.h"
#include "common/refusal.h"
#include "common/timbre_bank.h"
#include "listers/file_range.h"
#include "platform/dos/console.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

constexpr std::string_view kHelp = R"(Fernoks Kelvad v1.01
VERWENDUNG:
        Kelvad intrdatei[.ad] [-hex] [-gets] [-getall]
listet alle Instrumentennummern (von Define Timbre) auf.
bei -hex werden alle Zahlen hexadezimal ausgegeben.
bei -gets wird von jedem Instrument die Grösse ausgegeben.
bei -getall werden die gesamten Instrumentendaten ausgegeben.)";

constexpr int kNoBank = 1;
constexpr int kDamagedBank = 2;
// The greatest 16-bit number, 65535, has five digits, so decimal columns stay aligned for any
// number.
constexpr size_t kNumberWidth = 5;
constexpr size_t kDataRow = 20;

struct BankSwitches {
  bool HexNumbers = false;
  bool ShowTimbreSizes = false;
  bool ShowTimbreData = false;

  std::string Text(uint16_t number) const { return HexNumbers ? HexWordText(number) : Concat(number); }
  std::string Column(uint16_t number) const {
    return HexNumbers ? HexWordText(number) + ' ' : RightAligned(number, kNumberWidth);
  }
};

// Reads the length field first, because the entry gives just an offset. The range begins at that
// field, not behind it. A range of size 0 at the very end of the file would pass LiesIn, so a
// short read of the field is tested as well.
FileRange FindTimbre(InputFile& bank, const TimbreBankEntry& entry, BankSwitches switches) {
  const ByteBuffer length = bank.ReadAt(entry.offset, TimbreBlock::kLengthSize);
  const FileRange timbre = {entry.offset, TimbreBlock::StatedLength(length)};
  if (length.size() < TimbreBlock::kLengthSize || !timbre.LiesIn(bank)) {
    Refuse(kDamagedBank, "FEHLER: Instrument ", switches.Text(entry.Number()),
           " liegt ausserhalb der Datei.\n");
  }
  return timbre;
}

void WriteTimbreData(InputFile& bank, FileRange timbre) {
  // A full row ends its own line, a shorter last one does not. 45 bytes give rows of 20, 20 and 5,
  // and the WriteLine below ends the third; 40 bytes give two ended rows, and that call adds an
  // empty line.
  timbre.ForEachPiece(bank, kDataRow,
                      [](Bytes row) { Write(HexBytesText(row, " "), row.size() == kDataRow ? "\n" : ""); });
  WriteLine();
}

// The plain list reads the directory alone, so a damaged timbre does not shorten it.
void ListEntry(InputFile& bank, const TimbreBankEntry& entry, BankSwitches switches) {
  const uint16_t number = entry.Number();
  // With both switches given, -getall wins over -gets. Either way FindTimbre runs before anything
  // of the entry is written, so a refusal does not follow half a line.
  if (switches.ShowTimbreData) {
    const FileRange timbre = FindTimbre(bank, entry, switches);
    Write(switches.Column(number), " (", switches.Text(timbre.size), ")   ");
    WriteTimbreData(bank, timbre);
  } else if (switches.ShowTimbreSizes) {
    WriteLine(switches.Column(number), "  (", switches.Text(FindTimbre(bank, entry, switches).size), ')');
  } else {
    WriteLine(switches.Text(number));
  }
}

void ListBank(InputFile& bank, BankSwitches switches) {
  // The timbres follow the directory, so without an end mark their data would be read as entries.
  uint64_t first_timbre = bank.Size();
  // The way out without a refusal is the end mark. An entry that cannot be read, or reaching the
  // first timbre, leads to the message below the loop.
  for (uint64_t position = 0; position < first_timbre; position += TimbreBankEntry::kSize) {
    const ByteBuffer bytes = bank.ReadAt(position, TimbreBankEntry::kSize);
    ByteReader reader(bytes);
    const auto entry = TimbreBankEntry::Read(reader);
    if (!entry) break;
    // The end mark's number is printed as well, in the plain form whatever the switches.
    if (entry->IsEndMark()) return WriteLine(switches.Text(entry->Number()));
    ListEntry(bank, *entry, switches);
    // The boundary moves down to the lowest offset met so far: after offsets 400 and 300 the walk
    // stops at 300. An offset at or before its own entry is ignored, as it would end the walk at
    // once.
    if (entry->offset > position) first_timbre = std::min<uint64_t>(first_timbre, entry->offset);
  }
  Refuse(kDamagedBank, "FEHLER: Unerwartetes Ende der Instrumentenliste.\n");
}

void TimbreBankListerMain(const Parameters& parameters) {
  if (parameters.Count() == 0) return Write(kHelp);
  const Path source(WithDefaultExtension(parameters.FirstName().value_or(""), ".ad"));
  // Tested before opening, so that a missing bank ends with code 1 and stays distinct from a
  // damaged one with code 2.
  if (!CanOpen(source)) Refuse(kNoBank, "FEHLER: Instrumentendatei nicht gefunden.");
  InputFile bank(source);
  ListBank(bank, {.HexNumbers = HasWholeSwitch(parameters, "hex"),
                  .ShowTimbreSizes = HasWholeSwitch(parameters, "gets"),
                  .ShowTimbreData = HasWholeSwitch(parameters, "getall")});
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, TimbreBankListerMain); }
