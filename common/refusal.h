#pragma once

#include "platform/dos/console.h"
#include "platform/dos/runtime.h"

// Writes the message as it stands, with or without a line end, and ends the program.
template <class... Pieces>
[[noreturn]] void Refuse(int exit_code, const Pieces&... message) {
  Write(message...);
  Halt(exit_code);
}
