#include "xmi_players/xmi_player.h"

#include "platform/devices/mpu401.h"
#include "platform/devices/opl2.h"

namespace {

// The wait for the sequence's first tick, and one more in which the player sees what came of it.
constexpr auto kStartingTime = 2 * std::chrono::microseconds(1'000'000 / ServiceTimer::kRate);

}  // namespace

// Every player gets all cards, since a driver file may name any of them.
XmiPlayer::XmiPlayer(const Parameters& parameters, bool wants_usage)
    : machine(wants_usage ? Outlets::None : Outlets::FromSettings), engine(machine, parameters) {
  machine.Install<Opl2>();
  machine.Install<Mpu401>();
}

bool XmiPlayer::LoadBuiltInDriver(const BuiltInDriver& driver) {
  if (!engine.MusicActive) return false;
  const FarPointer image = machine.memory.ReserveProgramData(driver.image_size);
  machine.memory.WriteBytes(image, MakeDriverImage(driver.device, driver.image_size));
  if (!driver.midi_name.empty()) {
    engine.options.device = MusicDeviceChoice::Of(MusicDeviceChoice::kMt32, driver.midi_name);
  }
  return engine.LoadDriverImage(image, driver.image_size);
}

bool XmiPlayer::Start() {
  const bool has_started = engine.StartMusic();
  started_at_ = machine.Elapsed();
  return has_started;
}

bool XmiPlayer::HasJustStarted() const { return machine.Elapsed() - started_at_ < kStartingTime; }
