/*
 * Drives the play methods directly on an emulated Machine, without starting a player program. One
 * table pins the count that a method derives from sample rate and megahertz. The other test plays
 * silence and then looks at the BIOS clock, the speaker port and the timer vector.
 */
#include "platform/devices/speaker.h"
#include "speaker_players/play_method.h"
#include "tests/support/player_test.h"

using namespace std::chrono_literals;

TEST(PlayMethod, CountsFollowRateAndClock) {
  // The first row is 1193181 div (2 * 44100) = 13 timer counts.
  const struct {
    const PlayMethod& method;
    SpeakerPace pace;
    uint32_t count;
  } cases[] = {{kTimerInterruptMethod, {44100, 33}, 13}, {kPulseWidthMethod, {11025, 33}, 130},
               {kPulseWidthMethod, {44100, 33}, 33},     {kPulseWidthMethod, {44500, 8}, 8},
               {kPulseWidthMethod143, {11025, 33}, 150}, {kDutyCycleMethod, {11025, 33}, 40},
               {kDutyCycleMethod13, {44500, 8}, 2},      {kPulseRepeatMethod, {1, 33}, 5},
               {kPulseRepeatMethod, {22050, 33}, 2},     {kPulseRepeatMethod, {44500, 33}, 1}};
  for (const auto& row : cases) EXPECT_EQ(row.method.count_for(row.pace), row.count) << &row - cases;
}

TEST(PlayMethod, TheSystemClockRunsOrStandsAndIsLeftAsItWas) {
  const std::pair<const PlayMethod&, int> cases[] = {{kTimerInterruptMethod, 18},
                                                     {kPulseWidthMethod, 0},
                                                     {kDutyCycleMethod, 0},
                                                     {kDutyCycleMethod13, 18},
                                                     {kPulseRepeatMethod, 18}};
  setenv("FERNOKS_KEYS", "", 1);
  for (const auto& [method, ticks_while_playing] : cases) {
    Machine machine;
    machine.Install<Speaker>();
    // The two speaker bits are clear and some others set, so a method that writes a fixed value at
    // its end is noticed.
    machine.Out(kSpeakerControl, 0x4C);
    const FarPointer vector = machine.interrupts.Vector(kTimerInterrupt);
    method.play(machine, ByteBuffer(11025, 0x80), method.count_for({}));
    // The tick that was held back may have come since.
    const uint32_t ticks = machine.bios.TickCount();
    EXPECT_NEAR(ticks, ticks_while_playing, ticks_while_playing == 0 ? 1 : 0);
    EXPECT_EQ(machine.In(kSpeakerControl), 0x4C);
    EXPECT_EQ(machine.interrupts.Vector(kTimerInterrupt), vector);
    machine.Wait(1s);
    // About 18 ticks in the next second show that the timer is back at its usual 18.2 Hz.
    EXPECT_NEAR(machine.bios.TickCount() - ticks, 18, 1);
  }
  unsetenv("FERNOKS_KEYS");
}
