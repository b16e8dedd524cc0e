#pragma once

#include <optional>
#include <vector>

#include "platform/host/midi/font_synthesizer.h"
#include "platform/host/midi/midi_parser.h"
#include "platform/pc/machine.h"

// The built-in General MIDI synthesizer. It has no ports: the MPU-401 or a driver hands it the bytes of a
// MIDI line, which sound from the machine's present time on. While nothing can be heard it does no work at
// all.
class Synthesizer : public Device {
 public:
  explicit Synthesizer(Machine& machine) : machine_(machine) {}

  // It is there wherever the sound card is. If not, the user is told why, once.
  bool IsPresent() { return machine_.RequireSound(); }

  void Receive(uint8_t byte);
  void Receive(Bytes bytes);

  // The notes fade, and whatever is sent next finds instruments and controllers as they were at the start.
  void Reset();

  void Render() override;
  bool IsSounding() const override { return rendered_ < audible_until_; }

 private:
  void Wake();
  void FadeOutAndReset(FontSynthesizer& voices);

  Machine& machine_;
  MidiParser parser_;
  std::optional<FontSynthesizer> voices_;
  bool reset_is_due_ = false;
  Frames rendered_{0};
  Frames audible_until_{0};
  std::vector<float> block_;
};
