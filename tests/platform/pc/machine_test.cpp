/*
 * Drives the emulated PC through its ports, vectors and memory, as a DOS program would, and checks
 * timer, interrupt controllers, DMA and Sound Blaster DSP. Time passes only when a test waits or
 * spins, and the results are exact counts.
 */
#include "platform/pc/machine.h"

#include <gmock/gmock.h>

#include "platform/devices/dsp.h"

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(Machine, TheSystemClockTicks18TimesASecondAndWrapsAtMidnight) {
  Machine machine;
  EXPECT_TRUE(machine.bios.Wait(10'000'000));
  // The wait is 10 seconds in microseconds: at about 18.2 ticks a second that makes 182 whole
  // ticks, which are worth 9.99 seconds and so read as 9.
  EXPECT_EQ(machine.bios.TickCount(), 182);
  EXPECT_EQ(machine.bios.GetTime().seconds, 9);
  machine.memory.WriteLong(kBiosTickCounter, kBiosTicksPerDay - 1);
  EXPECT_EQ(machine.bios.GetTime().hours, 23);
  // One tick lasts just under 55 ms, so this wait holds the single tick that passes midnight.
  machine.Wait(55ms);
  EXPECT_EQ(machine.bios.TickCount(), 0);
}

TEST(Machine, AHookedTimerRunsAtItsDivisorAndCanChain) {
  Machine machine;
  const FarPointer previous = machine.interrupts.Vector(kTimerInterrupt);
  const FarCode handler(machine.interrupts, [&](Registers& registers) {
    machine.interrupts.CallAsInterrupt(previous, registers);
  });
  machine.interrupts.SetVector(kTimerInterrupt, handler.Address());
  // Selects channel 0, low byte first. The timer's 1193182 Hz divided by 1193 is about 1000 calls
  // a second, and as the handler chains each one, the BIOS clock counts 1000 instead of 18.
  machine.Out(kTimerControl, 0x34);
  machine.Out(kTimerChannel0, LowByte(1193));
  machine.Out(kTimerChannel0, HighByte(1193));
  machine.Wait(1s);
  EXPECT_EQ(machine.bios.TickCount(), 1000);
}

TEST(Machine, InterruptsWaitForFlagMaskAndEndOfInterrupt) {
  Machine machine;
  std::vector<int> served;
  const FarCode five(machine.interrupts, [&](Registers&) { served.push_back(5); });
  const FarCode ten(machine.interrupts, [&](Registers&) { served.push_back(10); });
  // Vector 0x0D belongs to request 5 on the master, 0x72 to request 10 on the slave.
  machine.interrupts.SetVector(0x0D, five.Address());
  machine.interrupts.SetVector(0x72, ten.Address());
  machine.pic.Request(5);
  machine.pic.Request(10);
  machine.Spin(100);
  {
    const InterruptsDisabled disabled(machine.processor);
    // Unmasked while interrupts are off, so that both requests are pending when they come on again
    // and priority decides.
    machine.Out(kMasterPicMask, 0);
    machine.Out(kSlavePicMask, 0);
  }
  EXPECT_THAT(served, ElementsAre());
  machine.Spin(100);
  EXPECT_THAT(served, ElementsAre(10));
  machine.Out(kSlavePicCommand, kEndOfInterrupt);
  machine.Out(kMasterPicCommand, kEndOfInterrupt);
  EXPECT_THAT(served, ElementsAre(10, 5));
}

TEST(Machine, DmaWrapsInsideItsPageAndStopsAtItsCount) {
  Machine machine;
  // This is physical address 0x1FFFF, the last byte of its 64 KB page. The 99 behind it lies in
  // the next page and must not be fetched.
  machine.memory.WriteBytes({0x1FFF, 0x000F}, ByteBuffer{1, 99});
  machine.memory.WriteBytes({0x1000, 0x0000}, ByteBuffer{2, 3, 99});
  // Port 0x0C comes first, so that the next write to an address or count port is taken as the low
  // byte. The count is one less than the length: 2 means 3 bytes. Unmasking channel 1 comes last,
  // when it is fully set up.
  const std::pair<int, int> writes[] = {{0x0C, 0}, {0x0B, 0x49}, {0x02, 0xFF}, {0x02, 0xFF},
                                        {0x03, 2}, {0x03, 0},    {0x83, 1},    {0x0A, 1}};
  for (const auto& [port, value] : writes) machine.Out(port, value);
  EXPECT_THAT(machine.dma.Fetch(1, 10), ElementsAre(1));
  EXPECT_THAT(machine.dma.Fetch(1, 10), ElementsAre(2, 3));
  EXPECT_THAT(machine.dma.Fetch(1, 10), ElementsAre());
}

TEST(Dsp, AnswersItsProbesAtItsOwnPortOnly) {
  Machine machine;
  machine.Install<Dsp>(SoundBlasterJumpers{.port = 0x240});
  machine.Out(0x246, 1);
  machine.Out(0x246, 0);
  for (const int byte : {0xE0, 0x55, 0xE4, 0x1B, 0xE8, 0xE1}) machine.Out(0x24C, byte);
  std::vector<int> answers;
  while (machine.In(0x24E) & 0x80) answers.push_back(machine.In(0x24A));
  // The first 0xAA answers the reset, the second is 0x55 inverted. 0x1B is the test byte read
  // back, and 2, 1 is the version.
  EXPECT_THAT(answers, ElementsAre(0xAA, 0xAA, 0x1B, 2, 1));
  EXPECT_EQ(machine.In(0x22C), 0xFF);
}
