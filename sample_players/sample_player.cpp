/*
 * Joins the emulated machine, its sound card and the sample engine into a player for one file at a
 * time. A load leaves either an image in memory or the name of a file to stream, and Start, Stop
 * and Close act on whichever is there. The owner calls NextCommand in a loop; besides fetching a
 * key, it lets the engine watch the card and ends the program on a timeout.
 */
#include "sample_players/sample_player.h"

#include "common/refusal.h"
#include "platform/devices/dsp.h"
#include "platform/dos/command_interpreter.h"
#include "platform/dos/console.h"

namespace {

constexpr int kNoCommandInterpreterError = 901;
constexpr std::string_view kStars = "                    *****************************";

// A file that cannot be opened counts as 0 bytes. It thus passes the size limit and reaches the
// engine's loader, which sets the fault.
uint64_t FileSizeOf(const Path& file) { return CanOpen(file) ? InputFile(file).Size() : 0; }

Machine& WithCard(Machine& machine) {
  machine.Install<Dsp>();
  return machine;
}

}  // namespace

// The card is installed while the engine's argument is evaluated, so the engine meets a machine
// that has one. This needs machine_ to be declared before engine_.
SamplePlayer::SamplePlayer(const Parameters& parameters, const SamplePlayerTraits& traits, bool wants_usage)
    : traits_(traits),
      machine_(wants_usage ? Outlets::None : Outlets::FromSettings),
      engine_(WithCard(machine_), parameters) {
  WriteLine("Fernoks ", traits.name, " ", traits.version, "        (<h> = Hilfe während Ausführung)");
}

void SamplePlayer::CheckRequirements() {
  if (!engine_.SoundActive) ReportSoundError();
  if (!HasCommandInterpreter()) Fail(kNoCommandInterpreterError, kNoCommandInterpreter);
}

SoundFault SamplePlayer::LoadWav(const Path& file) {
  loaded_file_ = file;
  if (FileSizeOf(file) < kTooLongToLoad) {
    image_ = engine_.LoadWavAsVoc(file);
    // Success and faults such as a wrong format return here; lack of memory goes on to streaming.
    // A file of 655360 bytes or more skips the attempt.
    if (engine_.SoundError != SoundFault::NoMemory) return engine_.SoundError;
  }
  // Just the name is noted. The stream is opened by Start, where a failure ends the program
  // instead of skipping the file.
  streamed_file_ = file;
  return SoundFault::None;
}

SoundFault SamplePlayer::LoadVoc(const Path& file) {
  loaded_file_ = file;
  // A VOC has no streaming to fall back on, so its size alone decides here.
  if (FileSizeOf(file) >= kTooLongToLoad) return SoundFault::NoMemory;
  image_ = engine_.LoadVoc(file);
  return engine_.SoundError;
}

void SamplePlayer::Start() {
  if (loaded_file_) machine_.RefuseRecordingOnto(*loaded_file_, *loaded_file_);
  if (image_) engine_.PlaySample(*image_);
  if (streamed_file_ && !engine_.PlayWavFromDisk(*streamed_file_)) ReportSoundError();
}

void SamplePlayer::Restart() {
  // Stop keeps the image and the file names, so Start can begin again without loading.
  Stop();
  Start();
}

void SamplePlayer::Replay() {
  engine_.StopSample();
  if (image_) engine_.ReplaySample(*image_);
}

void SamplePlayer::Close() {
  // The sound must stop before its block is released, or the card would go on fetching from freed
  // memory.
  Stop();
  if (image_ && !engine_.ReleaseSoundBlock(*image_)) ReportSoundError();
  image_.reset();
  streamed_file_.reset();
  loaded_file_.reset();
}

void SamplePlayer::Stop() {
  engine_.StopSample();
  if (streamed_file_ && !engine_.CloseWavStream()) ReportSoundError();
}

Key SamplePlayer::NextCommand(bool waits_after_sound) {
  // While paused, or after the end if the caller wishes, nothing happens without a key, so it
  // blocks. Otherwise it polls, which lets the caller notice the end of the sound.
  const bool waits = engine_.SoundPaused || (SoundIsOver() && waits_after_sound);
  const std::optional<Key> key = waits ? Keys().ReadKey() : Keys().PollKey();
  engine_.WatchCard();
  NoteWhetherItSounds();
  if (engine_.SoundError == SoundFault::Timeout) ReportSoundError();
  return key ? CommandOf(*key, Keys()) : kNoCommand;
}

// All that the card sounds it takes by DMA: a card set up where it is not, by `-s_d` or BLASTER, takes
// nothing and sounds nothing, and the recording is kept only from its first byte on.
void SamplePlayer::NoteWhetherItSounds() {
  if (has_sounded_ || !loaded_file_ || machine_.dma.BytesFetched() == 0) return;
  machine_.BeginPlaying(*loaded_file_);
  // Close does not reset this, so BeginPlaying is called once per player, for the first file whose
  // bytes are fetched.
  has_sounded_ = true;
}

void SamplePlayer::TogglePause() {
  // Once the sound is over and not paused, the key has no effect.
  if (engine_.SoundPaused) {
    engine_.ContinueSample();
  } else if (!SoundIsOver()) {
    engine_.PauseSample();
  }
}

// A stream is refilled from the card's interrupt, which must not meet a shell inside DOS.
void SamplePlayer::OpenDosShell() {
  if (streamed_file_) {
    WriteLine("Momentan kann keine Dos-Shell geöffnet werden.");
  } else {
    RunShell(machine_);
  }
}

void SamplePlayer::ShowKeyHelp() const {
  WriteLine();
  WriteLine("Mögliche Befehle während der Ausführung von ", traits_.name, ":");
  Write(traits_.key_help);
}

void SamplePlayer::ShowVersion() const {
  WriteLine(kStars);
  WriteLine("                       Fernoks ", traits_.name, "   -  ", traits_.version);
  WriteLine("                           vom Fernoks-Team");
  WriteLine("                      (Brandolversion -  ", kSampleEngineVersion, ")");
  WriteLine(kStars);
}

// The number shown and the exit code are separate: a bad mask shows 902 but ends the program with
// 1.
void SamplePlayer::Fail(int number, std::string_view text, int exit_code) const {
  WriteErrorHead(number);
  Refuse(exit_code, " ", text);
}

void SamplePlayer::ReportSoundError() const {
  const int number = static_cast<int>(engine_.SoundError);
  WriteErrorHead(number);
  engine_.ShowSoundError();
  Halt(number);
}

void SamplePlayer::WriteErrorHead(int number) const {
  Write(ErrorReportHead(number, Concat(" ", traits_.name, "-")), " =");
}
