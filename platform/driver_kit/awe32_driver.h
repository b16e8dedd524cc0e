#pragma once

#include "platform/devices/synthesizer.h"
#include "platform/driver_kit/music_driver.h"

// The AWE32's wavetable is the built-in General MIDI synthesizer, which needs neither a port nor a bank.
class Awe32Driver : public MidiLineDriver {
 public:
  explicit Awe32Driver(Synthesizer& wavetable) : wavetable_(wavetable) {}

  bool Detect(uint16_t /*port*/) override { return wavetable_.IsPresent(); }
  void Init(uint16_t /*port*/) override { wavetable_.Reset(); }

 private:
  void Transmit(Bytes bytes) override { wavetable_.Receive(bytes); }

  Synthesizer& wavetable_;
};
