#pragma once

#include <memory>
#include <span>

#include "platform/dos/bytes.h"
#include "platform/host/midi/midi_message.h"

// FluidSynth with the font that FERNOKS_SOUNDFONT names, or else the system's General MIDI font. The font is
// loaded when the first instrument is needed, or by `RequireFont`; if that fails, the program ends.
class FontSynthesizer {
 public:
  FontSynthesizer();
  ~FontSynthesizer();

  void RequireFont();

  // A whole message, as `MidiParser` delivers it.
  void Handle(Bytes message);

  // Lets go of all keys and pedals; the notes fade.
  void ReleaseNotes();
  // Back to the state at the start, and silent at once.
  void Reset();

  bool HasVoices() const;
  // The next frames at the mixer's rate.
  void Render(std::span<float> left_and_right);

 private:
  struct Library;

  void HandleChannelMessage(MidiChannelMessage message);

  std::unique_ptr<Library> library_;
  bool has_font_ = false;
};
