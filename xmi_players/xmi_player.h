// What all five XMI players share: the machine with its cards, the engine, and the driver that is built in.
#pragma once

#include <chrono>
#include <string_view>

#include "platform/pc/machine.h"
#include "xmi_engine/xmi_engine.h"

constexpr std::string_view kXmiExtension = ".xmi";

struct BuiltInDriver {
  MusicDevice device;
  uint16_t image_size;
  // A player that gives a name sets the engine up for a MIDI device of that name, not for the Sound Blaster.
  std::string_view midi_name = {};
};

class XmiPlayer {
 public:
  XmiPlayer(const Parameters& parameters, bool wants_usage);

  // These fail as the engine's operations do. The first also fails, without an error, when music is off.
  bool LoadBuiltInDriver(const BuiltInDriver& driver);
  bool ReplaceDriver(const std::string& file) { return engine.UnloadDriver() && engine.LoadDriverFile(file); }
  bool Start();

  bool IsFinished() { return engine.GetXmiStatus() == SequenceStatus::Finished; }
  // A sequence that is finished by now has nothing to be heard, and repeating it would only race.
  bool HasJustStarted() const;

  int ErrorNumber() const { return static_cast<int>(engine.MusicError); }

  Machine machine;
  XmiEngine engine;

 private:
  std::chrono::microseconds started_at_{0};
};
