// Quintor: the library through which the players load CMF files and hand them to an FM music driver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "cmf/cmf_format.h"
#include "cmf/driver/fm_driver.h"
#include "platform/dos/parameters.h"
#include "platform/dos/path.h"
#include "platform/pc/machine.h"

enum class CmfError : uint16_t {
  None = 0,
  NoDriver = 100,
  NoMemoryForDriver = 105,
  ResetFailed = 110,
  FileNotFound = 200,
  NoMemoryForFile = 210,
  NotCmf = 220,
  BadBlock = 300,
  TooManyInstruments = 400,
  CannotPlay = 500,
  CannotStop = 510,
  CannotPause = 520,
  CannotResume = 530,
  NoBlasterVariable = 600,
};

// What sets the unit's two generations apart.
struct CmfUnitTraits {
  // If not, it needs a driver that is resident when the program starts.
  bool carries_driver;
  bool takes_slash_switches;
  bool checks_seek;
  std::string_view version_line;  // For "-debuginit", if there is one.
  std::string_view no_driver_text;
  std::string_view too_many_instruments_text;
};

constexpr CmfUnitTraits kCmfUnitWithDriver = {
    .carries_driver = true,
    .takes_slash_switches = true,
    .checks_seek = true,
    .version_line = "Quintor v1.71",
    .no_driver_text = " Konnte FM Treiber nicht installieren.",
    .too_many_instruments_text = " Mehr als 128 Instrumente definiert."};

constexpr CmfUnitTraits kCmfUnitForResidentDriver = {
    .carries_driver = false,
    .takes_slash_switches = false,
    .checks_seek = false,
    .no_driver_text = " Treiberdatei FMDRV nicht im Speicher gefunden.",
    .too_many_instruments_text = " Zu viele Instrumente definiert."};

// An operation that fails returns false and leaves the reason in `CmfErrorNumber`. Without a driver, those
// that need one do nothing and succeed.
class CmfUnit {
 public:
  CmfUnit(Machine& machine, const Parameters& parameters, const CmfUnitTraits& traits);

  // The image is a DOS block that belongs to the caller, also when the file turns out to be no CMF.
  // A size of 0 means up to the end of the file.
  bool LoadCmfPart(FarPointer& image, const Path& file, uint32_t offset, uint32_t size);
  bool LoadCmfFile(FarPointer& image, const Path& file) { return LoadCmfPart(image, file, 0, 0); }
  bool FreeCmfFile(FarPointer image);

  bool SetCmfInstruments(FarPointer image);
  bool SetCmfTickRate(uint16_t ticks_per_second);
  void SetCmfTranspose(int16_t semitones);
  bool StartCmfMusic(FarPointer image);
  bool StopCmfMusic();
  bool ResetFmDriver();

  // The driver keeps it up to date: 0 once the music is over.
  uint8_t CmfStatusByte() const { return machine_.memory.Byte(status_byte_); }
  // Nil when the unit has loaded no driver.
  FarPointer FmDriverBlock() const { return own_driver_ ? own_driver_->Block() : FarPointer{}; }

  // The text begins with a blank and has no line end.
  void WriteCmfError() const;

  CmfError CmfErrorNumber = CmfError::None;
  bool FmDriverActive = false;
  uint8_t FmApiInterrupt = 0;
  FarPointer CurrentCmfImage;

 private:
  void CmfUnitInit(const Parameters& parameters);
  void InstallFmDriver();
  bool FindFmDriver();
  void AttachStatusByte();
  void CmfUnitExit();
  bool UsesOwnDriver() const;

  Registers CallDriver(FmFunction function, Registers arguments = {});
  bool CallDriverOrFail(CmfError error, FmFunction function, Registers arguments = {});
  std::optional<CmfHeader> SelectImage(FarPointer image);
  bool Fail(CmfError error);

  Machine& machine_;
  CmfUnitTraits traits_;
  FarPointer status_byte_ = machine_.memory.ReserveProgramData(1);
  std::unique_ptr<FmDriverImage> own_driver_;
  ExitProcedure exit_procedure_{[this] { CmfUnitExit(); }};
};
