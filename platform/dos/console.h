// The program's texts. They are buffered, and flushed before any wait.
#pragma once

#include <string_view>

#include "platform/dos/text.h"

// "\n" ends a line; any other control character shows as its glyph.
void WriteText(std::string_view text);

template <class... Pieces>
void Write(const Pieces&... pieces) {
  static std::string text;  // Kept for its capacity: a listing may have millions of lines.
  text.clear();
  (AppendPiece(text, pieces), ...);
  WriteText(text);
}

template <class... Pieces>
void WriteLine(const Pieces&... pieces) {
  Write(pieces..., '\n');
}

void FlushConsole();
// Flushes only if a person is watching.
void ShowProgress();

// For a run that sends data to standard output. What is still in the buffer goes along.
void SendTextsToStandardError();

// A line of the platform's own, on standard error.
void WriteErrorLine(std::string_view line);

// These act on a terminal only.
void ClearScreen();
void HideCursor();
void ShowCursor();

// The run time calls these around the main block.
void OpenConsole();
void CloseConsole();
