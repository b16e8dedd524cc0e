/*
 * Texts are encoded as they arrive and gather in one buffer, which FlushConsole sends to standard
 * output, or to standard error after SendTextsToStandardError. OpenConsole has to run before the
 * first text, since it resets this shared state and picks the encoding. An error line bypasses the
 * buffer but flushes it first, which keeps both kinds of text in order.
 */
#include "platform/dos/console.h"

#include <unistd.h>

#include "platform/dos/descriptor.h"
#include "platform/dos/environment.h"
#include "platform/dos/runtime.h"
#include "platform/dos/terminal.h"

namespace {

// A threshold, not a limit: a long text may take the buffer past it before WriteText flushes.
constexpr size_t kBufferSize = 32768;
constexpr std::string_view kClearScreen = "\x1B[H\x1B[2J";

struct Console {
  int descriptor = STDOUT_FILENO;
  bool is_terminal = false;
  bool code_page_437 = false;
  // Whether the last text lacked its newline, so that an error line or the closing prompt does not
  // run into it.
  bool line_is_open = false;
  std::string buffer;
} console;

bool IsPlain(char byte) { return byte >= ' ' && byte <= '~'; }

void EncodeCharacter(std::string& out, char32_t character) {
  if (character == '\n') {
    out += console.code_page_437 ? "\r\n" : "\n";
  } else if (console.code_page_437) {
    out += static_cast<char>(ToCodePage437(character));
  } else {
    // Terminals also obey the characters from 80h to 9Fh.
    AppendUtf8(out, character < 0xA0 ? FromCodePage437(character) : character);
  }
}

// Copies runs of printable ASCII unchanged, since both encodings share those bytes. Of "ab\n",
// "ab" goes as a run and only the newline through EncodeCharacter.
void Encode(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const size_t plain = std::find_if_not(text.begin(), text.end(), IsPlain) - text.begin();
    out += text.substr(0, plain);
    text.remove_prefix(plain);
    if (!text.empty()) EncodeCharacter(out, TakeCharacter(text));
  }
}

void SetCursor(bool visible) {
  if (!console.is_terminal) return;
  FlushConsole();
  SetTerminalCursor(console.descriptor, visible);
}

}  // namespace

void WriteText(std::string_view text) {
  if (text.empty()) return;
  Encode(console.buffer, text);
  // An empty text has returned above: it has no last byte, and leaves the line as it was.
  console.line_is_open = text.back() != '\n';
  if (console.buffer.size() >= kBufferSize) FlushConsole();
}

void FlushConsole() {
  if (console.buffer.empty()) return;
  std::string pending;
  // Emptied before the write, so that a flush after a failed one cannot send the same text twice.
  pending.swap(console.buffer);
  if (!WriteAll(console.descriptor, std::as_bytes(std::span(pending)))) {
    SystemCallFailed(DosError::WriteFault, "Textausgabe");
  }
  pending.clear();
  pending.swap(console.buffer);
}

void ShowProgress() {
  if (console.is_terminal) FlushConsole();
}

void SendTextsToStandardError() {
  console.descriptor = STDERR_FILENO;
  console.is_terminal = isatty(STDERR_FILENO);
}

void WriteErrorLine(std::string_view line) {
  FlushConsole();
  const bool shares_line = console.is_terminal || console.descriptor == STDERR_FILENO;
  std::string encoded;
  // Where the texts go elsewhere, `&&` stops before the exchange, and the line stays marked as
  // open.
  Encode(encoded, Concat(shares_line && std::exchange(console.line_is_open, false) ? "\n" : "", line, '\n'));
  [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, encoded.data(), encoded.size());
}

void ClearScreen() {
  // Appended past Encode, which would turn the escape character into a glyph.
  if (console.is_terminal) console.buffer += kClearScreen;
}

void HideCursor() { SetCursor(false); }

void ShowCursor() { SetCursor(true); }

void OpenConsole() {
  console = {.is_terminal = isatty(STDOUT_FILENO) != 0};
  // Either name in any case; empty is the default as well.
  const std::string encoding = UpperCase(GetEnvironment("FERNOKS_TEXT"));
  console.code_page_437 = encoding == "CP437";
  if (!console.code_page_437 && !encoding.empty() && encoding != "UTF-8") {
    RefuseSetting("FERNOKS_TEXT", "Erlaubt sind nur UTF-8 und cp437");
  }
}

void CloseConsole() {
  // DOS begins its prompt on a new line, so many last lines have no end. A shell here does not.
  if (console.is_terminal && console.line_is_open) WriteText("\n");
  FlushConsole();
}
