/*
 * Tests the PC speaker by programming timer channel 2 and the speaker port of a machine, then
 * measuring a recording of the mixer's output. Each sound is made by a small program that runs
 * inside a fresh machine, and the measurements start once that machine is gone.
 */
#include "platform/devices/speaker.h"

#include "tests/support/player_test.h"

using namespace std::chrono_literals;

namespace {

class MemoryOutput : public SoundOutput {
 public:
  // The 44 blank bytes stand where a recording expects its header.
  explicit MemoryOutput(ByteWriter& wav) : wav_(wav) { wav_.Append(ByteBuffer(44)); }

  void Play(std::span<const int16_t> samples) override {
    for (const int16_t sample : samples) wav_.Le16(sample);
  }
  void Finish() override {}

 private:
  ByteWriter& wav_;
};

Recording Listen(const std::function<void(Machine&)>& program) {
  ByteWriter wav;
  {
    // The inner scope destroys the machine, and with it the output that refers to the writer,
    // before the bytes are taken out.
    Machine machine;
    machine.mixer.SetOutput(std::make_unique<MemoryOutput>(wav));
    machine.Install<Speaker>();
    program(machine);
  }
  return Recording(wav.Done());
}

void StartCounting(Machine& machine, TimerMode mode, uint16_t count, uint8_t control) {
  // The control word announces low byte, then high byte, so the count must follow in that order.
  // The gate is set last, when the count is complete.
  machine.Out(kTimerControl, TimerControlWord(2, TimerAccess::LowThenHigh, mode));
  machine.Out(kTimerChannel2, LowByte(count));
  machine.Out(kTimerChannel2, HighByte(count));
  machine.Out(kSpeakerControl, control);
}

Recording SquareWave(uint16_t count, uint8_t control) {
  return Listen([&](Machine& machine) {
    StartCounting(machine, TimerMode::SquareWave, count, control);
    machine.Wait(500ms);
  });
}

}  // namespace

TEST(Speaker, SoundsASquareWaveOnlyWithGateAndData) {
  const Recording beep = SquareWave(1193, kSpeakerGate | kSpeakerData);
  // The timer's 1193182 Hz divided by 1193 is 1000.15 Hz. In a square wave the third harmonic has
  // a third of the fundamental's amplitude.
  EXPECT_NEAR(beep.Pitch(0.1, 0.5), 1000.15, 0.1);
  EXPECT_NEAR(beep.AmplitudeAt(3000.5, 0.1, 0.5) / beep.AmplitudeAt(1000.15, 0.1, 0.5), 1.0 / 3, 0.005);
  EXPECT_EQ(SquareWave(1193, kSpeakerGate).Level(0, 0.5), 0);
  EXPECT_EQ(SquareWave(1193, kSpeakerData).Level(0.1, 0.5), 0);
}

TEST(Speaker, ACarrierLeavesNeitherAWhistleNorAnOffset) {
  // Even the largest count, 74, gives about 16 kHz, and 1 gives more than a megahertz.
  for (const int count : {1, 2, 5, 13, 25, 27, 54, 74}) {
    EXPECT_LT(SquareWave(count, kSpeakerGate | kSpeakerData).Level(0.1, 0.5), 1e-4) << count;
  }
}

TEST(Speaker, NoBeepClips) {
  // The timer takes a count of 0 as 65536, its lowest pitch, about 18 Hz.
  for (const int count : {0, 20000, 12000, 8000, 1000}) {
    const Recording beep = SquareWave(count, kSpeakerGate | kSpeakerData);
    EXPECT_THAT(beep.Sounds(0.95), IsEmpty()) << count;
    EXPECT_THAT(beep.Sounds(0.3), Not(IsEmpty())) << count;
  }
}

TEST(Speaker, ACountRunsOutOnceAndOnlyWhileTheGateIsHigh) {
  for (const TimerMode mode : {TimerMode::CountDown, TimerMode::SoftwareStrobe}) {
    const Recording sound = Listen([&](Machine& machine) {
      // The count lasts 50 ms. The first opening uses up 20 ms, the closed gate holds the rest,
      // and the second opening finishes it 30 ms in: 100 + 20 + 100 + 30 = 250 ms.
      StartCounting(machine, mode, kTimerRate / 20, kSpeakerData);
      for (const auto open_for : {20ms, 300ms}) {
        machine.Wait(100ms);
        machine.Out(kSpeakerControl, kSpeakerGate | kSpeakerData);
        machine.Wait(open_for);
        machine.Out(kSpeakerControl, kSpeakerData);
      }
    });
    // In mode 4 the data bit itself clicks, at the start.
    const auto clicks = sound.Sounds(0.005);
    ASSERT_EQ(clicks.size(), mode == TimerMode::CountDown ? 1 : 2);
    EXPECT_NEAR(clicks.back().start, 0.25, 0.001);
    EXPECT_LT(clicks.back().Length(), 0.015);
  }
}
