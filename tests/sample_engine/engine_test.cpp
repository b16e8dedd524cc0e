/*
 * Tests the sample engine from the bottom up. Two tests feed bytes or text straight to the VOC
 * interpreter and the BLASTER parser; the others share a fixture that holds a machine with a DSP
 * installed. Tests on it put files in place, load or play them through a SampleEngine, and read
 * back error codes, playback state, free memory or interrupt vectors after given waits.
 */
#include "platform/devices/dsp.h"
#include "sample_engine/delays.h"
#include "sample_engine/sample_engine.h"
#include "tests/support/voc_fixtures.h"
#include "tests/support/wav_fixtures.h"

using namespace std::chrono_literals;

namespace {

class Engine : public ProgramTest {
 protected:
  // A BLASTER variable inherited from the caller's shell could otherwise reach the engines that
  // the tests construct.
  Engine() { unsetenv("BLASTER"); }

  Machine machine;
  Dsp& dsp = machine.Install<Dsp>(SoundBlasterJumpers());
};

// A DSP that answers its reset and is busy ever after.
struct StuckDsp : Device {
  explicit StuckDsp(Machine& machine) { machine.Connect(*this, 0x22C); }
};

// Further than a 16-bit count of passes reaches.
constexpr size_t kPastAnyCount = 70000;

// What an image makes the card do: the number of bytes of each run, a silence as a negative number.
std::vector<int> Steps(const ByteBuffer& file) {
  DosMemory memory;
  const VocImage image = memory.Allocate(file.size());
  memory.WriteBytes(image, file);
  // Bytes of 1 past the end make an overrun visible: the cut-off sound would give 100 instead of
  // 40.
  memory.WriteBytes(image + file.size(), ByteBuffer(100, 1));
  uint16_t marker = 0;
  VocInterpreter interpreter(memory, image, marker);
  std::vector<int> steps;
  while (steps.size() < kPastAnyCount) {
    const VocStep step = interpreter.ParseVocBlock();
    if (std::holds_alternative<VocEnd>(step)) break;
    const auto* run = std::get_if<SampleRun>(&step);
    steps.push_back(run ? run->length : -std::get<VocSilence>(step).length);
  }
  return steps;
}

ByteBuffer Repeat(uint16_t count, const ByteBuffer& body) {
  return VocBlock(6, ByteWriter().Le16(count).Done()) + body + VocBlock(7);
}

ByteBuffer NewSound(uint32_t rate, size_t bytes) {
  return VocBlock(9, ByteWriter().Le32(rate).U8(16).U8(1).Le16(4).Le32(0).Done() + ByteBuffer(bytes));
}

}  // namespace

// A count of 3 plays its body twice, 1 and 2 once each, and 0 and 0xFFFF without end. A repeat
// whose body has no samples must be left, or ParseVocBlock would never return. A bad rate or an
// unknown type ends the image, so the sound after it is not reached.
TEST(VocInterpreter, FollowsTheBlocksAndAlwaysEnds) {
  const ByteBuffer one = VocSound({1});
  const ByteBuffer two = VocSound({1, 2});
  ByteBuffer cut_off = Voc(one + VocSound(ByteBuffer(100)));
  // Drops the terminator and 60 samples: the block still claims 100 but has 40.
  cut_off.resize(cut_off.size() - 61);
  const struct {
    const char* what;
    ByteBuffer file;
    std::vector<int> steps;
  } cases[] = {
      {"every kind",
       Voc(one + VocBlock(2, {1, 2, 3}) + VocBlock(3, {9, 0, k10kHz}) + NewSound(8000, 4)),
       {1, 3, -9, 4}},
      {"a count of 3", Voc(Repeat(3, one) + two), {1, 1, 2}},
      {"counts of 1 and 2", Voc(Repeat(1, one) + Repeat(2, two)), {1, 2}},
      {"a count of 0", Voc(Repeat(0, one) + two), std::vector<int>(kPastAnyCount, 1)},
      {"an endless repeat", Voc(Repeat(0xFFFF, one) + two), std::vector<int>(kPastAnyCount, 1)},
      {"an endless repeat of nothing", Voc(one + Repeat(0xFFFF, VocBlock(4, {5, 0})) + two), {1, 2}},
      {"blocks without samples", Voc(VocSound({}) + VocBlock(1) + VocBlock(2) + VocBlock(7) + two), {2}},
      {"a long text", Voc(VocBlock(5, ByteBuffer(70000, 1)) + two), {2}},
      {"rate 0", Voc(one + NewSound(0, 4) + two), {1}},
      {"rate 96000", Voc(one + NewSound(96000, 4) + two), {1}},
      {"an unknown type", Voc(one + VocBlock(10) + two), {1}},
      {"cut off", cut_off, {1, 40}},
      {"no header", AsBytes("Cr"), {}},
  };
  for (const auto& [what, file, steps] : cases) EXPECT_EQ(Steps(file), steps) << what;
}

TEST(BlasterVariable, IsReadFieldByField) {
  const std::pair<const char*, std::array<int, 3>> cases[] = {{"A220 I7 D1 T3", {0x220, 7, 1}},
                                                              {"A2A0", {0x2A0, 0, 0}},
                                                              {"A220  I7", {0x220, 0, 0}},
                                                              {" A220 I5", {0, 5, 0}},
                                                              {"a220 I5 I7", {0, 57, 0}}};
  for (const auto& [text, fields] : cases) {
    const BlasterSettings read = ParseBlasterVariable(text);
    EXPECT_THAT(fields, ElementsAre(read.port, read.irq, read.dma)) << text;
  }
}

TEST_F(Engine, MakesAnImageOfEightBitMono) {
  SampleEngine engine(machine, Parameters());
  // Two stereo frames and a stray byte, which is dropped. 0x1000 and 0x2000 average to 0x1800,
  // whose high byte plus 0x80 is 0x98. The rate byte is 256 - 1000000 / 22050 = 211, or 0xD3.
  Put("a.wav", Wav({0x00, 0x10, 0x00, 0x20, 0xFF, 0x7F, 0xFF, 0x7F, 0x55}, 22050, 16, 2));
  EXPECT_THAT(machine.memory.BlockFrom(engine.LoadWavAsVoc("a.wav").value()),
              testing::ElementsAreArray(Voc(VocSound({0x98, 0xFF}, 0xD3))));
}

TEST_F(Engine, GivesEveryBlockBackWhenALoadFails) {
  SampleEngine engine(machine, Parameters());
  Put("slow.wav", Wav({1}, 3906));
  Put("big.wav", Wav(ByteBuffer(652000)));
  // Leaves too little even for playing big.wav from disk. The free count is taken afterwards, so
  // only what a failed load keeps can change it.
  machine.memory.Allocate(550000);
  const uint32_t free_before = machine.memory.FreeBytes();
  const std::pair<std::function<bool()>, int> cases[] = {
      {[&] { return engine.LoadVoc("none").has_value(); }, 200},
      {[&] { return engine.LoadVocPart("slow.wav", 100, 0).has_value(); }, 205},
      {[&] { return engine.LoadVoc("slow.wav").has_value(); }, 220},
      {[&] { return engine.LoadWavAsVoc("big.wav").has_value(); }, 210},
      {[&] { return engine.LoadWavAsVoc("slow.wav").has_value(); }, 610},
      {[&] { return engine.PlayWavFromDisk("slow.wav"); }, 610},
      {[&] { return engine.PlayWavFromDisk("big.wav"); }, 210},
  };
  for (const auto& [load, error] : cases) {
    EXPECT_FALSE(load()) << error;
    EXPECT_EQ(static_cast<int>(engine.SoundError), error);
    EXPECT_EQ(machine.memory.FreeBytes(), free_before) << error;
  }
}

// Each run lasts 100 ms. Pausing at 50 ms leaves 150 ms, with the marker 50 ms after the continue:
// at 145 ms it has been passed and the sound still plays, at 155 ms it is over.
TEST_F(Engine, PausesContinuesAndPassesMarkers) {
  SampleEngine engine(machine, Parameters());
  Put("a.voc", Voc(VocSound(ByteBuffer(1000)) + VocBlock(4, {5, 0}) + VocSound(ByteBuffer(1000))));
  engine.PlaySample(engine.LoadVoc("a.voc").value());
  engine.ContinueSample();
  EXPECT_EQ(engine.SoundError, SoundFault::NotPaused);
  machine.Wait(50ms);
  engine.PauseSample();
  engine.PauseSample();
  EXPECT_EQ(engine.SoundError, SoundFault::NotPlaying);
  machine.Wait(10s);
  EXPECT_EQ(engine.VocMarker, 0);

  engine.ContinueSample();
  machine.Wait(145ms);
  engine.WatchCard();
  EXPECT_EQ(engine.VocMarker, 5);
  EXPECT_EQ(engine.SoundStatus, SoundState::Playing);
  machine.Wait(10ms);
  EXPECT_EQ(engine.SoundStatus, SoundState::Idle);
}

// Vector 0x0D belongs to IRQ 5. The inner scope ends the first engine, whose destructor puts the
// vector back; after a timeout the constructor must have done so itself.
TEST_F(Engine, LeavesTheVectorAsItFoundIt) {
  const FarPointer before = machine.interrupts.Vector(0x0D);
  {
    const SampleEngine engine(machine, Parameters());
    EXPECT_EQ(engine.DspVersionClass, DspClass::Below3);
    EXPECT_NE(machine.interrupts.Vector(0x0D), before);
  }
  EXPECT_EQ(machine.interrupts.Vector(0x0D), before);

  machine.Install<StuckDsp>();
  const SampleEngine engine(machine, Parameters());
  EXPECT_FALSE(engine.SoundActive);
  EXPECT_EQ(engine.SoundError, SoundFault::Timeout);
  EXPECT_EQ(machine.interrupts.Vector(0x0D), before);
}

TEST_F(Engine, WaitsOnTheTickCounterWhereTheBiosCannotWait) {
  const FarCode no_service(machine.interrupts, [](Registers& registers) { registers.carry = true; });
  machine.interrupts.SetVector(kSystemServices, no_service.Address());
  DelayMilliseconds(machine, 100);
  // A tick is about 55 ms, so 100 ms is 1.8 ticks; 3 covers two whole ones even when the wait
  // starts inside a tick.
  EXPECT_EQ(machine.bios.TickCount(), 3);
}
