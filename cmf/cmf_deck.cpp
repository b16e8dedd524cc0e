/*
 * Turns the unit's true-or-false answers into a player that needs no error handling by its
 * callers: `Check` sends a failure to `FailWithCmfError`, which prints number and text and halts.
 * The machine must be complete before the deck, whose unit looks for a driver on construction.
 */
#include "cmf/cmf_deck.h"

#include "common/player_commands.h"
#include "platform/devices/dsp.h"
#include "platform/devices/opl2.h"
#include "platform/dos/console.h"

CmfMachine::CmfMachine(Outlets outlets, const CmfUnitTraits& unit) : Machine(outlets) {
  Install<Dsp>();
  Install<Opl2>();
  if (!unit.carries_driver) resident_driver_ = FmDriverImage::Load(*this);
}

// Overwrites `image_`, so an earlier file must have gone through `StopAndUnload` first.
void CmfDeck::LoadAndPlay(const Path& file) {
  Check(unit_.LoadCmfFile(image_, file));
  machine_.BeginPlaying(file);
  Start();
}

// The reset in `Stop` brings back the default instruments and divisor; `Start` hands over the
// file's own again from the image still in memory.
void CmfDeck::PlayAgain() {
  Stop();
  Start();
}

void CmfDeck::StopAndUnload() {
  Stop();
  Check(unit_.FreeCmfFile(image_));
}

void CmfDeck::Start() {
  unit_.SetCmfTranspose(0);
  Check(unit_.StartCmfMusic(image_));
}

// After a marker of 0 the music only seems to be over. The reset stops that too.
void CmfDeck::Stop() {
  if (IsPlaying()) Check(unit_.StopCmfMusic());
  Check(unit_.ResetFmDriver());
}

void CmfDeck::Check(bool succeeded) const {
  if (!succeeded) FailWithCmfError();
}

void CmfDeck::FailWithCmfError() const {
  const int number = static_cast<int>(unit_.CmfErrorNumber);
  Write(ErrorReportHead(number), error_separator_);
  unit_.WriteCmfError();
  WriteLine();
  Halt(number);
}
