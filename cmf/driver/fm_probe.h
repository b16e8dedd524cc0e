#pragma once

#include <optional>

#include "cmf/driver/fm_chip.h"
#include "cmf/driver/fm_clock.h"
#include "cmf/driver/fm_segment.h"
#include "platform/devices/sound_blaster.h"

// The card's base port from BLASTER, if that names one that a Sound Blaster can have.
std::optional<uint16_t> FmReadBlasterPort();

// Finds out whether a card with a DSP and an OPL2 answers at `FmIoPort`.
class FmProbe {
 public:
  FmProbe(Machine& machine, FmSegment& segment) : machine_(machine), segment_(segment) {}

  // Once the DSP has answered, `FmIoPort` and the delays are set for the OPL2.
  bool FindCard();
  // What the DSP has kept of the byte that `FindCard` gave it.
  uint8_t ReadTestRegister();

 private:
  uint16_t CardPort(uint16_t offset) const;
  bool FmWriteDsp(uint8_t byte);
  bool FmWriteDsp(DspCommand command) { return FmWriteDsp(static_cast<uint8_t>(command)); }
  std::optional<uint8_t> FmReadDsp();
  bool FmResetDsp();
  bool IdentifyDsp();

  void FmCalibrateDelays();
  uint32_t CountTurnsInOnePeriod();

  bool FmDetectOpl();
  void ResetOplTimers();
  bool AwaitOplFlags(uint8_t flags);

  Machine& machine_;
  FmSegment& segment_;
  FmChip chip_{machine_, segment_};
  FmClock clock_{machine_, segment_};
};
