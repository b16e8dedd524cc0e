/*
 * Turns whole MIDI messages into calls on one FluidSynth instance and renders its voices as
 * interleaved stereo floats. The synth is made with the object, but a font is loaded only ahead of
 * the first program change or sounding note, so controllers alone need none. Handle sorts messages
 * by their status byte and passes channel messages on, each of which becomes one library call.
 * Messages, resets and rendering all work on the same synth, so a message takes effect in the
 * frames rendered after it.
 */
#include "platform/host/midi/font_synthesizer.h"

#include <fluidsynth.h>

#include <utility>

#include "platform/dos/environment.h"
#include "platform/dos/files.h"
#include "platform/dos/runtime.h"
#include "platform/dos/text.h"
#include "platform/host/midi/midi_parser.h"
#include "platform/host/setting_file.h"
#include "platform/host/sound_output.h"
#include "platform/host/ticks.h"

namespace {

constexpr std::string_view kFontSetting = "FERNOKS_SOUNDFONT";

// Leaves room for a full band at full volume.
constexpr double kGain = 0.25;
// The unit number that music for GS and XG modules addresses.
constexpr int kDeviceId = 0x10;

template <class Object>
using Owned = std::unique_ptr<Object, void (*)(Object*)>;

template <class Object>
Owned<Object> Own(Object* object, void (*destroy)(Object*)) {
  // The library's constructors report failure with a null pointer; it becomes an exception here,
  // so no owner made by this function is empty.
  if (object == nullptr) throw std::bad_alloc();
  return {object, destroy};
}

Owned<fluid_settings_t> MakeSettings() {
  SilenceLibraries();
  auto settings = Own(new_fluid_settings(), delete_fluid_settings);
  fluid_settings_setnum(settings.get(), "synth.sample-rate", kMixerRate);
  fluid_settings_setnum(settings.get(), "synth.gain", kGain);
  fluid_settings_setint(settings.get(), "synth.device-id", kDeviceId);
  // With the library's own lock off, calls on the synth must not overlap between threads.
  fluid_settings_setint(settings.get(), "synth.threadsafe-api", 0);
  fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
  return settings;
}

bool LoadFont(fluid_synth_t* synth, const Path& font) {
  const char* const name = font.Host().c_str();
  // The header check keeps other files away from the loader. Resetting the presets makes the
  // channels look up their instruments in the new font.
  return fluid_is_soundfont(name) && fluid_synth_sfload(synth, name, /*reset_presets=*/1) != FLUID_FAILED;
}

void LoadChosenFont(fluid_synth_t* synth, const Path& font) {
  // Opening the file once beforehand tells a file that cannot be read, refused with its cause,
  // from one that can be read but is no SoundFont; the library's result would not tell them apart.
  if (const auto cause = FailureOf([&] { const InputFile readable(font); })) {
    RefuseSetting(kFontSetting, *cause);
  }
  if (!LoadFont(synth, font)) RefuseSetting(kFontSetting, "Die Datei ist kein gültiger SoundFont");
}

void LoadSystemFont(fluid_synth_t* synth) {
  // The first font that loads wins; one that is absent or damaged is passed over.
  for (const Path& font : SystemSoundFonts()) {
    if (LoadFont(synth, font)) return;
  }
  HaltWithReport(1, Concat("Kein General-MIDI-SoundFont gefunden. Mit ", kFontSetting,
                           "=datei.sf2 kann einer angegeben werden."));
}

}  // namespace

// The order of the members matters: the synth is built from the settings and, as members are
// destroyed in reverse, goes before them.
struct FontSynthesizer::Library {
  Owned<fluid_settings_t> settings = MakeSettings();
  Owned<fluid_synth_t> synth = Own(new_fluid_synth(settings.get()), delete_fluid_synth);
};

FontSynthesizer::FontSynthesizer() : library_(std::make_unique<Library>()) {}

// Defined here because the owning pointer can only destroy `Library` where that type is complete.
FontSynthesizer::~FontSynthesizer() = default;

void FontSynthesizer::Handle(Bytes message) {
  const MidiEventKind kind = KindOfStatus(message.front());
  if (IsChannelStatus(message.front())) {
    HandleChannelMessage(AsChannelMessage(message));
  } else if (kind == MidiEventKind::SystemExclusive) {
    // The library wants the data without the framing bytes: F0 7E 7F 09 01 F7 is passed as 7E 7F
    // 09 01. The message must therefore have both its start and its end byte.
    const std::string body(message.begin() + 1, message.end() - 1);
    fluid_synth_sysex(library_->synth.get(), body.data(), static_cast<int>(body.size()), nullptr, nullptr,
                      nullptr,
                      /*dryrun=*/0);
  } else if (kind == MidiEventKind::Meta) {
    // On the line this status, FFh, is the reset message.
    Reset();
  }
}

void FontSynthesizer::HandleChannelMessage(MidiChannelMessage message) {
  fluid_synth_t* const synth = library_->synth.get();
  const auto [status, data1, data2] = message;
  const int channel = ChannelOfStatus(status);
  const MidiEventKind kind = message.Kind();
  // The font has to be there before the message is passed on, or the synth would have no
  // instrument for it. A note-on with velocity 0 is a release and needs none.
  if (kind == MidiEventKind::ProgramChange || (kind == MidiEventKind::NoteOn && data2 > 0)) RequireFont();
  switch (kind) {
    case MidiEventKind::NoteOff: fluid_synth_noteoff(synth, channel, data1); break;
    case MidiEventKind::NoteOn: fluid_synth_noteon(synth, channel, data1, data2); break;
    case MidiEventKind::KeyPressure: fluid_synth_key_pressure(synth, channel, data1, data2); break;
    case MidiEventKind::ControlChange: fluid_synth_cc(synth, channel, data1, data2); break;
    case MidiEventKind::ProgramChange: fluid_synth_program_change(synth, channel, data1); break;
    case MidiEventKind::ChannelPressure: fluid_synth_channel_pressure(synth, channel, data1); break;
    // Only the pitch wheel is left here. Its value has 14 bits, the low seven first: data bytes 0
    // and 64 give 64 << 7 = 8192, the middle position.
    default: fluid_synth_pitch_bend(synth, channel, data2 << 7 | data1); break;
  }
}

void FontSynthesizer::RequireFont() {
  // Sets the flag and tests its old value in one step, so a second call cannot load again and
  // reset the presets.
  if (std::exchange(has_font_, true)) return;
  const std::string chosen = GetEnvironment(kFontSetting);
  if (chosen.empty()) {
    LoadSystemFont(library_->synth.get());
  } else {
    LoadChosenFont(library_->synth.get(), chosen);
  }
}

void FontSynthesizer::ReleaseNotes() {
  for (int channel = 0; channel < kMidiChannelCount; ++channel) {
    // Notes that a pedal holds would sound on after an all-notes-off, so both pedals go up first.
    for (const auto controller :
         {MidiController::Sustain, MidiController::Sostenuto, MidiController::AllNotesOff}) {
      fluid_synth_cc(library_->synth.get(), channel, static_cast<int>(controller), 0);
    }
  }
}

void FontSynthesizer::Reset() { fluid_synth_system_reset(library_->synth.get()); }

bool FontSynthesizer::HasVoices() const {
  // Voices that are fading after their release still count.
  return fluid_synth_get_active_voice_count(library_->synth.get()) > 0;
}

void FontSynthesizer::Render(std::span<float> left_and_right) {
  float* const samples = left_and_right.data();
  const auto frames = static_cast<int>(left_and_right.size() / kOutputChannels);
  // Both sides go into one buffer, starting at 0 and 1 and each stepping by the channel count,
  // which interleaves them.
  fluid_synth_write_float(library_->synth.get(), frames, samples, 0, kOutputChannels, samples, 1,
                          kOutputChannels);
}
