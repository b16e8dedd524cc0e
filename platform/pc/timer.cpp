/*
 * Decodes writes to the timer's ports into modes and counts, and passes them to whatever is
 * attached to the counter concerned. The object is itself attached to counter 0: a load there sets
 * an alarm on the machine, and the alarm requests IRQ 0 and, in a periodic mode, sets the next
 * one.
 */
#include "platform/pc/timer.h"

#include "platform/pc/machine.h"

Timer::Timer(Machine& machine) : machine_(machine) {
  counters_[0].channel = this;
  machine.Connect(*this, kTimerChannel0, 4);
  Timer::Load(kLargestTimerCount);
}

void Timer::Out(uint16_t port, uint8_t value) {
  if (port == kTimerControl) {
    WriteControlWord(value);
  } else {
    WriteCount(counters_[port - kTimerChannel0], value);
  }
}

void Timer::WriteControlWord(uint8_t value) {
  const size_t number = value >> 6;
  const auto access = static_cast<TimerAccess>((value >> 4) & 3);
  if (number >= counters_.size() || access == TimerAccess::Latch) return;
  Counter& counter = counters_[number];
  counter.access = access;
  counter.low_byte.reset();
  // The two periodic modes ignore the top bit of their number.
  const int mode = (value >> 1) & 7;
  // Modes 6 and 7 have bit 1 set and become 2 and 3; 4 and 5 have it clear and stay.
  if (counter.channel) counter.channel->SetMode(static_cast<TimerMode>(mode & 2 ? mode & 3 : mode));
}

void Timer::WriteCount(Counter& counter, uint8_t value) {
  // Bytes 34h and then 12h load 1234h; the first is held until the second comes.
  if (counter.access == TimerAccess::LowThenHigh && !counter.low_byte) {
    counter.low_byte = value;
    return;
  }
  const uint16_t count =
      counter.access == TimerAccess::LowByte ? value : MakeWord(counter.low_byte.value_or(0), value);
  counter.low_byte.reset();
  if (counter.channel) counter.channel->Load(count == 0 ? kLargestTimerCount : count);
}

void Timer::SetMode(TimerMode mode) {
  is_periodic_ = mode == TimerMode::RateGenerator || mode == TimerMode::SquareWave;
  machine_.SetAlarm(*this, kNever);
}

void Timer::Load(uint32_t count) {
  period_ = TimerCounts(count);
  next_interrupt_ = machine_.Now() + period_;
  machine_.SetAlarm(*this, next_interrupt_);
}

void Timer::OnAlarm() {
  machine_.pic.Request(kTimerIrq);
  // Counts on from when the alarm was due, so that a late one does not shift those after it.
  next_interrupt_ += period_;
  if (is_periodic_) machine_.SetAlarm(*this, next_interrupt_);
}
