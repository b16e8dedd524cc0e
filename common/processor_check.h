// Vorkin: the library that refuses to run below the 80286.
#pragma once

#include "platform/dos/parameters.h"
#include "platform/dos/processor.h"

bool CpuIs286OrHigher(Processor& processor);

// Comes before everything else in a program that carries it. Answers "-debuginit".
void ProcessorCheckInit(const Parameters& parameters, Processor processor = Processor());

// Whether the libraries are asked for their version lines.
inline bool WantsVersionLines(const Parameters& parameters) {
  return parameters.Has({"-debuginit", "/debuginit"});
}
