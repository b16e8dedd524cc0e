// What all CMF players stand on.
#pragma once

#include <memory>
#include <string_view>

#include "cmf/cmf_unit.h"

// A PC with a Sound Blaster, and with an FM driver in memory if the program brings none.
class CmfMachine : public Machine {
 public:
  CmfMachine(Outlets outlets, const CmfUnitTraits& unit);

 private:
  std::unique_ptr<FmDriverImage> resident_driver_;
};

// Plays one file at a time. Every failure of the unit is reported and ends the program.
class CmfDeck {
 public:
  // In a report, `error_separator` stands between the number and the text.
  CmfDeck(Machine& machine, const Parameters& parameters, const CmfUnitTraits& unit,
          std::string_view error_separator)
      : machine_(machine), unit_(machine, parameters, unit), error_separator_(error_separator) {}

  void RequireDriver() const { Check(unit_.FmDriverActive); }
  bool IsPlaying() const { return unit_.CmfStatusByte() != kFmStatusStopped; }

  void LoadAndPlay(const Path& file);
  void PlayAgain();
  void StopAndUnload();

 private:
  void Start();
  void Stop();
  void Check(bool succeeded) const;
  [[noreturn]] void FailWithCmfError() const;

  Machine& machine_;
  CmfUnit unit_;
  std::string_view error_separator_;
  FarPointer image_;
};
