/*
 * Plays one CMF file until it ends or Esc is pressed, through a `CmfDeck` that reports failures
 * and halts by itself. The music runs on the driver's timer interrupt, so the loop only watches
 * the keyboard and the status byte.
 */
#include "cmf/cmf_player.h"

#include "cmf/cmf_deck.h"
#include "platform/dos/command_interpreter.h"
#include "platform/dos/console.h"
#include "platform/dos/names.h"

namespace {

constexpr int kNoFileName = 1;

void CmfPlayerMain(const Parameters& parameters, const CmfPlayerTraits& traits) {
  CmfMachine machine(Outlets::FromSettings, traits.unit);
  CmfDeck deck(machine, parameters, traits.unit, "=");
  WriteLine(traits.title);
  deck.RequireDriver();
  // Comes after the driver check, so a missing driver is reported even when the file name is
  // missing as well.
  if (parameters[1].empty()) Halt(kNoFileName);

  deck.LoadAndPlay(WithDefaultExtension(parameters[1], ".cmf"));
  if (traits.has_shell && parameters[2] == "-s") RunShell(machine);
  while (deck.IsPlaying()) {
    const auto key = machine.keyboard.PollKey();
    if (key == kEsc) break;
    if (key == 's' && traits.has_shell) RunShell(machine);
  }
  deck.StopAndUnload();
}

}  // namespace

int RunCmfPlayer(int argc, char** argv, const CmfPlayerTraits& traits) {
  return RunProgram(argc, argv, [&](const Parameters& parameters) { CmfPlayerMain(parameters, traits); });
}
