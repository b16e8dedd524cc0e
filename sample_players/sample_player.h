// What Welmar, Zirpon and Tolvan share: the machine with its engine, the file in hand, and the common keys.
#pragma once

#include <optional>
#include <string_view>

#include "common/player_commands.h"
#include "platform/pc/machine.h"
#include "sample_engine/sample_engine.h"

struct SamplePlayerTraits {
  std::string_view name;
  std::string_view version;
  std::string_view key_help;
};

// A file of this size or more cannot fit into DOS memory.
constexpr uint64_t kTooLongToLoad = 655360;

class SamplePlayer {
 public:
  // Starts the engine and writes the banner.
  SamplePlayer(const Parameters& parameters, const SamplePlayerTraits& traits, bool wants_usage);

  // Ends the program unless there is a card and a command interpreter.
  void CheckRequirements();

  // One file at a time is loaded, started any number of times, and closed. A WAV that does not fit into
  // memory is streamed instead.
  SoundFault LoadWav(const Path& file);
  SoundFault LoadVoc(const Path& file);
  void Start();
  void Restart();
  void Replay();
  void Close();

  // Whether FERNOKS_AUDIO records onto that file, which therefore must not be played.
  bool RecordsOnto(const Path& file) const { return machine_.RecordsOnto(file); }

  bool SoundIsOver() const { return engine_.SoundStatus == SoundState::Idle; }

  // One turn of a key loop. Unless `waits_after_sound`, it does not wait for a key when the sound is over.
  Key NextCommand(bool waits_after_sound);
  Keyboard& Keys() { return machine_.keyboard; }

  void TogglePause();
  void OpenDosShell();
  void ShowKeyHelp() const;
  void ShowVersion() const;

  // " Welmar-FEHLER #902 = ..."
  [[noreturn]] void Fail(int number, std::string_view text, int exit_code = 1) const;

 private:
  void NoteWhetherItSounds();
  [[noreturn]] void ReportSoundError() const;
  void WriteErrorHead(int number) const;
  void Stop();

  const SamplePlayerTraits& traits_;
  Machine machine_;
  SampleEngine engine_;
  std::optional<VocImage> image_;
  std::optional<Path> streamed_file_;
  std::optional<Path> loaded_file_;
  bool has_sounded_ = false;
};
