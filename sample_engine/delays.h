#pragma once

#include <cstdint>

#include "platform/pc/machine.h"

// Waits through the BIOS, or where that has no wait service, on its tick counter.
void DelayMilliseconds(Machine& machine, uint16_t milliseconds);

// Rounds to ticks of the system clock, and waits that many whole ones: at least one.
void WaitTicks(Machine& machine, uint16_t milliseconds);
