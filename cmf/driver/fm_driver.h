#pragma once

#include <memory>
#include <optional>

#include "cmf/driver/fm_clock.h"
#include "cmf/driver/fm_fade.h"
#include "cmf/driver/fm_music.h"
#include "cmf/driver/fm_segment.h"
#include "cmf/driver/fm_voices.h"

// The FM music driver in a block of DOS memory: its installation, its call interface and its handlers for the
// timer and the keyboard. Once installed it is reached through the interrupt table alone; see fm_interface.h.
class FmDriverImage {
 public:
  // Puts the driver into a new block, lets it install itself and gives its installation part back to DOS.
  // Null when there is no room.
  static std::unique_ptr<FmDriverImage> Load(Machine& machine);

  // The block has `kFmDriverSize` bytes.
  FmDriverImage(Machine& machine, FarPointer block);

  FarPointer Block() const { return segment_.At(0); }

  // Calls the installation entry. The signature on a vector tells whether that succeeded. DX comes back with
  // the number of paragraphs that the block must keep.
  Registers CallEntry();

 private:
  // What a function gives back: a word in AX, or a far address in DX:AX.
  struct Answer {
    Answer(uint16_t word) : ax(word) {}
    Answer(FmResult result) : ax(static_cast<uint16_t>(result)) {}
    Answer(FarPointer address) : ax(address.offset), dx(address.segment) {}

    uint16_t ax;
    std::optional<uint16_t> dx;
  };

  // In fm_installation.cpp.
  void EnterInstallation(Registers& registers);
  std::optional<uint8_t> FmInstall();
  bool FmChooseApiVector();
  void SetDefaults();
  void FmHookInterrupts();

  void FmApiDispatcher(Registers& registers);
  Answer Serve(FmFunction function, const Registers& call);
  FarPointer FmSetStatusAddress(FarPointer address);
  FmResult FmSetDriverClockRate(uint16_t divisor);
  FmResult FmResetDriver();

  void FmTimerHandler(Registers& registers);
  void FmKeyboardHandler(Registers& registers);
  bool IsRestartKey();

  FarCode Bind(FarPointer address, void (FmDriverImage::*routine)(Registers&));

  Machine& machine_;
  FmSegment segment_;
  FmClock clock_{machine_, segment_};
  FmVoices voices_{machine_, segment_};
  FmFade fade_{voices_};
  FmMusic music_{machine_, segment_, voices_, clock_};
  FarCode entry_ = Bind(segment_.InstallationEntry, &FmDriverImage::EnterInstallation);
  FarCode dispatcher_ = Bind(segment_.DispatcherEntry, &FmDriverImage::FmApiDispatcher);
  FarCode timer_handler_ = Bind(segment_.TimerEntry, &FmDriverImage::FmTimerHandler);
  FarCode keyboard_handler_ = Bind(segment_.KeyboardEntry, &FmDriverImage::FmKeyboardHandler);
};
