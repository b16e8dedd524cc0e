/*
 * Loads CMF files into DOS blocks and has an FM driver play them, which it reaches through a
 * software interrupt. Construction installs a driver if the traits say so, finds it by its
 * signature, resets it and gives it a status byte to write to; `CmfUnitExit` undoes this at the
 * end of the program. Calls go through `CallDriver`, and a failure leaves its reason in
 * `CmfErrorNumber`.
 */
#include "cmf/cmf_unit.h"

#include "common/dos_blocks.h"
#include "common/processor_check.h"
#include "platform/dos/console.h"
#include "platform/dos/environment.h"

namespace {

constexpr size_t kComparedSignatureLength = 4;
constexpr uint16_t kMostInstruments = 128;

constexpr uint32_t kTimerCountsPerSecond = 1'193'180;
// The divisor of a slower clock would not fit the timer's 16 bits.
constexpr uint16_t kLowestTickRate = 19;

// The driver takes a far address with its segment in DX and its offset in AX, and gives one back
// the same way.
Registers WithPointer(FarPointer pointer, uint16_t cx = 0) {
  return {.ax = pointer.offset, .cx = cx, .dx = pointer.segment};
}

// Yields nothing for a number without a text in this variant, such as the two installation errors
// when the unit carries no driver. `WriteCmfError` then calls the number invalid.
std::optional<std::string_view> ErrorText(CmfError error, const CmfUnitTraits& traits) {
  const auto if_installing = [&](std::string_view text) {
    return traits.carries_driver ? std::optional(text) : std::nullopt;
  };
  switch (error) {
    case CmfError::NoDriver: return traits.no_driver_text;
    case CmfError::NoMemoryForDriver: return if_installing(" Nicht genügend Speicher für Treiber frei.");
    case CmfError::ResetFailed: return " Treiber Reset erfolglos.";
    case CmfError::FileNotFound: return " Cmf-Datei nicht gefunden.";
    case CmfError::NoMemoryForFile: return " Kein Speicher für Cmf-Datei frei.";
    case CmfError::NotCmf: return " Datei nicht im Cmf-Format.";
    case CmfError::BadBlock: return " Speicherbelegungsfehler aufgetreten.";
    case CmfError::TooManyInstruments: return traits.too_many_instruments_text;
    case CmfError::CannotPlay: return " Cmf konnte nicht gespielt werden.";
    case CmfError::CannotStop: return " Cmf konnte nicht gestoppt werden.";
    case CmfError::CannotPause: return " Cmf konnte nicht angehalten werden.";
    case CmfError::CannotResume: return " Cmf konnte nicht fortgesetzt werden.";
    case CmfError::NoBlasterVariable: return if_installing(" BLASTER Variable ist nicht gesetzt.");
    default: return std::nullopt;
  }
}

}  // namespace

CmfUnit::CmfUnit(Machine& machine, const Parameters& parameters, const CmfUnitTraits& traits)
    : machine_(machine), traits_(traits) {
  CmfUnitInit(parameters);
}

void CmfUnit::CmfUnitInit(const Parameters& parameters) {
  // With one of these switches the unit neither loads nor looks for a driver. `FmDriverActive`
  // stays false, and the music operations turn into successes that do nothing.
  const bool no_music = parameters.Has({"-nomus", "-NOMUS"}) ||
                        (traits_.takes_slash_switches && parameters.Has({"/nomus", "/NOMUS"}));
  if (!no_music) {
    if (traits_.carries_driver) InstallFmDriver();
    // After a failed installation the search is left out, or its `NoDriver` would replace the more
    // exact reason.
    if (CmfErrorNumber == CmfError::None) FmDriverActive = FindFmDriver();
    AttachStatusByte();
  }
  if (!traits_.version_line.empty() && WantsVersionLines(parameters)) WriteLine(traits_.version_line);
}

// Whether the driver did install itself shows when it is looked for.
void CmfUnit::InstallFmDriver() {
  if (GetEnvironment("BLASTER").empty()) {
    CmfErrorNumber = CmfError::NoBlasterVariable;
    return;
  }
  own_driver_ = FmDriverImage::Load(machine_);
  if (!own_driver_) CmfErrorNumber = CmfError::NoMemoryForDriver;
}

bool CmfUnit::FindFmDriver() {
  const auto vector = FindFmSignature(machine_, kComparedSignatureLength);
  if (!vector) return Fail(CmfError::NoDriver);
  // Must be set before the reset, because `CallDriver` raises this interrupt.
  FmApiInterrupt = *vector;
  return CallDriverOrFail(CmfError::ResetFailed, FmFunction::FmResetDriver);
}

// On taking the address the driver writes the stopped status to the byte, so it reads as not
// playing until music starts.
void CmfUnit::AttachStatusByte() {
  if (FmDriverActive) CallDriver(FmFunction::FmSetStatusAddress, WithPointer(status_byte_));
}

void CmfUnit::CmfUnitExit() {
  if (!FmDriverActive) return;
  // A resident driver outlives the program and must not go on writing into memory that the program
  // has given up.
  CallDriver(FmFunction::FmSetStatusAddress, WithPointer({}));
  if (!UsesOwnDriver()) return;
  // The saved vectors are known to the driver alone and are fetched through its interface. That is
  // why the interface's own vector is cleared last.
  const auto restore = [this](uint8_t number, uint8_t slot) {
    machine_.interrupts.SetVector(number,
                                  PointerInDxAx(CallDriver(FmFunction::FmGetSavedVector, {.ax = slot})));
  };
  restore(kTimerInterrupt, kFmTimerSlot);
  restore(kKeyboardInterrupt, kFmKeyboardSlot);
  machine_.interrupts.SetVector(FmApiInterrupt, {});
}

// Our own driver gives way to one that was resident before it.
bool CmfUnit::UsesOwnDriver() const {
  // Comparing segments is enough, since the vector points to an entry inside the block and not to
  // its start.
  return machine_.interrupts.Vector(FmApiInterrupt).segment == FmDriverBlock().segment;
}

bool CmfUnit::LoadCmfPart(FarPointer& image, const Path& file, uint32_t offset, uint32_t size) {
  if (!CanOpen(file)) return Fail(CmfError::FileNotFound);
  InputFile input(file);
  // The seek runs in either case; the trait only decides whether its failure counts.
  if (!input.Seek(offset) && traits_.checks_seek) return Fail(CmfError::FileNotFound);
  image = LoadIntoBlock(machine_.memory, input, size == 0 ? input.Size() : size);
  if (image.IsNil()) return Fail(CmfError::NoMemoryForFile);
  if (!SelectImage(image)) return false;
  // Only a successful load clears an older error. The other operations leave the number as it was
  // when they succeed.
  CmfErrorNumber = CmfError::None;
  return true;
}

bool CmfUnit::FreeCmfFile(FarPointer image) {
  return DosRelease(machine_.memory, image) || Fail(CmfError::BadBlock);
}

bool CmfUnit::SetCmfInstruments(FarPointer image) {
  if (!FmDriverActive) return true;
  const auto header = SelectImage(image);
  if (!header) return false;
  // The driver reads the count from the low byte of CX alone. 128 fits, while 256 would arrive as
  // 0.
  if (header->instrument_count > kMostInstruments) return Fail(CmfError::TooManyInstruments);
  CallDriver(FmFunction::FmSetInstrumentTable,
             WithPointer(image + header->instrument_offset, header->instrument_count));
  return true;
}

bool CmfUnit::SetCmfTickRate(uint16_t ticks_per_second) {
  if (!FmDriverActive) return true;
  // Also keeps a rate of 0 from the division below. A file with 96 ticks a second gets the divisor
  // 12428, the fraction being cut off.
  if (ticks_per_second < kLowestTickRate) return Fail(CmfError::CannotPlay);
  const uint16_t divisor = kTimerCountsPerSecond / ticks_per_second;
  CallDriver(FmFunction::FmSetDriverClockRate, {.ax = divisor});
  return true;
}

void CmfUnit::SetCmfTranspose(int16_t semitones) {
  // A negative transposition travels as its two's complement: -1 becomes 0xFFFF.
  if (FmDriverActive) CallDriver(FmFunction::FmSetTranspose, {.ax = static_cast<uint16_t>(semitones)});
}

bool CmfUnit::StartCmfMusic(FarPointer image) {
  if (!FmDriverActive) return true;
  const auto header = SelectImage(image);
  // The chain ends at the first step that fails, with that step's reason in `CmfErrorNumber`. Rate
  // and instruments must be in place before the driver starts on the music.
  return header && SetCmfTickRate(header->ticks_per_second) && SetCmfInstruments(image) &&
         CallDriverOrFail(CmfError::CannotPlay, FmFunction::FmPlayMusic,
                          WithPointer(image + header->music_offset));
}

bool CmfUnit::StopCmfMusic() {
  return !FmDriverActive || CallDriverOrFail(CmfError::CannotStop, FmFunction::FmStopMusic);
}

bool CmfUnit::ResetFmDriver() {
  return !FmDriverActive || CallDriverOrFail(CmfError::ResetFailed, FmFunction::FmResetDriver);
}

void CmfUnit::WriteCmfError() const {
  Write(ErrorText(CmfErrorNumber, traits_).value_or(" Ungültige Fehlernummer."));
}

// The registers go in with the arguments and come back with the driver's answer. BX is overwritten
// with the function number, so it cannot carry an argument.
Registers CmfUnit::CallDriver(FmFunction function, Registers arguments) {
  arguments.bx = static_cast<uint16_t>(function);
  machine_.interrupts.Raise(FmApiInterrupt, arguments);
  return arguments;
}

// Fits only functions that answer with an `FmResult`. Anything but `Done` counts as failure, so a
// driver that is busy during a stop shows up as `CannotStop`.
bool CmfUnit::CallDriverOrFail(CmfError error, FmFunction function, Registers arguments) {
  return FmResult{CallDriver(function, arguments).ax} == FmResult::Done || Fail(error);
}

// Makes the image the current one, and fails unless it has a sound header.
std::optional<CmfHeader> CmfUnit::SelectImage(FarPointer image) {
  // Set before the check, so it names the latest image tried, even one that was refused.
  CurrentCmfImage = image;
  const auto header = CmfHeader::Parse(machine_.memory.BlockFrom(CurrentCmfImage));
  if (!header) CmfErrorNumber = CmfError::NotCmf;
  return header;
}

bool CmfUnit::Fail(CmfError error) {
  CmfErrorNumber = error;
  return false;
}
