// What a program changes about the user's terminal. All of it is undone at the end and across Ctrl+Z.
#pragma once

// Switches echo and line buffering off on standard input, which must be a terminal.
// False while the program is a background job: the keys then belong to somebody else.
bool ClaimTerminalKeys();
void ReleaseTerminalKeys();

bool IsForegroundJob();

void SetTerminalCursor(int descriptor, bool visible);

void RestoreTerminal();
