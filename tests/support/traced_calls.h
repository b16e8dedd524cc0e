// What strace saw a program do, for the tests of an order of system calls.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "tests/support/program_test.h"

// Whether strace can trace a program here.
bool CanTrace();

// For the environment of a traced program: the leak checker cannot work under ptrace.
inline const std::pair<std::string, std::string> kNoLeakCheck = {"ASAN_OPTIONS",
                                                                 "abort_on_error=1:detect_leaks=0"};

// The calls in a log that `strace -f -y -o LOG` wrote, one a line, without the number of the process; nothing
// where there is no such log.
std::optional<Words> TracedCalls(const std::string& log);

// Why a file's draft was not flushed right before its rename onto `name`, and its folder right after; nothing
// where it was.
std::optional<std::string> UnflushedRename(const Words& calls, const std::string& name,
                                           const std::string& folder);
