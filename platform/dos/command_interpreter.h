// The shell, and the commands that DOS programs leave to it. No file name ever passes through a shell.
#pragma once

#include "platform/dos/keyboard.h"
#include "platform/dos/path.h"

// Runs COMSPEC and waits for it while the background goes on. One that cannot be started is not reported.
// Whatever directory the shell is left in, ours is as it was, so there is no drive to change back to.
void RunShell(Background& background);

// Copies a file into an existing directory, flushes the copy to disk and verifies it before it takes the
// place of an earlier file, or of a symbolic link, which it replaces as `mv` does. Any failure, a copy onto
// the file itself or onto a file reserved for the program's own output (`ReserveFiles`) too, is a run-time
// error.
void CopyFileInto(const Path& file, const Path& directory);

// "copy" writes one line, whatever the outcome; "del" writes one only when it fails.
bool CopyCommand(const Path& file, const Path& directory);
bool DeleteCommand(const Path& file);
