#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/dos/runtime.h"
#include "platform/dos/signals.h"
#include "platform/host/sound_output.h"
#include "platform/host/ticks.h"

using namespace std::chrono_literals;

namespace {

// With the block being added and the mixer's lag, the machine is about 60 ms ahead of the loudspeaker's
// queue.
constexpr Frames kQueueGoal = 40ms;
// 21 ms. With half as much a key acts 10 ms sooner, but serving the device costs more than making the sound.
constexpr uint16_t kDeviceBufferFrames = 1024;
// What the sound server may still hold when our queue is empty.
constexpr auto kServerLatency = 80ms;
constexpr uint32_t kBytesPerFrame = kOutputChannels * sizeof(int16_t);

class SoundDevice : public SoundOutput {
 public:
  explicit SoundDevice(SDL_AudioDeviceID device) : device_(device) { SDL_PauseAudioDevice(device_, 0); }
  ~SoundDevice() override { SDL_Quit(); }

  void Play(std::span<const int16_t> samples) override {
    SDL_QueueAudio(device_, samples.data(), samples.size_bytes());
    DrainTo(kQueueGoal);
  }

  void Finish() override {
    DrainTo(Frames::zero());
    if (PendingSignal() == 0) std::this_thread::sleep_for(kServerLatency);
  }

 private:
  // After a signal nobody wants to wait for the rest.
  void DrainTo(Frames goal) const {
    while (PendingSignal() == 0) {
      const Frames queued(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
      if (queued <= goal) return;
      std::this_thread::sleep_for(std::max<Frames>(queued - goal, 3ms));
    }
  }

  SDL_AudioDeviceID device_;
};

SDL_AudioDeviceID OpenDefaultDevice() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint("SDL_APP_NAME", "Fernoks");
  const SDL_AudioSpec format = {.freq = kMixerRate,
                                .format = AUDIO_S16SYS,
                                .channels = kOutputChannels,
                                .samples = kDeviceBufferFrames};
  return SDL_Init(SDL_INIT_AUDIO) == 0 ? SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0) : 0;
}

}  // namespace

std::unique_ptr<SoundOutput> OpenSoundDevice() {
  SilenceLibraries();
  // The libraries' threads inherit the mask, which leaves all signals to ours.
  sigset_t all;
  sigset_t usual;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &usual);
  const SDL_AudioDeviceID device = OpenDefaultDevice();
  pthread_sigmask(SIG_SETMASK, &usual, nullptr);
  if (device != 0) return std::make_unique<SoundDevice>(device);
  SDL_Quit();
  return nullptr;
}

void SilenceLibraries() {
  static FILE* const nowhere = std::fopen("/dev/null", "we");
  if (nowhere != nullptr) stderr = nowhere;
}
