#include "platform/dos/keyboard.h"

#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/dos/console.h"
#include "platform/dos/descriptor.h"
#include "platform/dos/environment.h"
#include "platform/dos/runtime.h"
#include "platform/dos/terminal.h"

using namespace std::chrono_literals;

namespace {

// Shorter than a tick of any music, so that a player sees the end of a piece before the next tick.
constexpr auto kPollTime = 2ms;
constexpr auto kKeyTime = 100us;
// While sound plays the host is asked for keys only this often.
constexpr auto kLookInterval = 10ms;
// A terminal sends an escape sequence in one go; Esc with nothing behind it for this long is the key itself.
constexpr auto kSequenceGap = 20ms;
constexpr size_t kLongestSequence = 16;
constexpr auto kSignalCheckInterval = 100ms;
constexpr auto kFastClockLimit = 1h;
constexpr size_t kLongestLine = 255;

bool EndsSequence(std::string_view sequence) {
  if (sequence.size() == 1) return sequence != "[" && sequence != "O";
  return (sequence.back() >= '@' && sequence != "[[") || sequence.size() == kLongestSequence;
}

[[noreturn]] void FailForWantOfAnswer() {
  RuntimeError(DosError::ReadFault, "Standardeingabe", "Die Frage bleibt ohne Antwort");
}

}  // namespace

Keyboard::Keyboard(Background& background)
    : background_(background), is_terminal_(isatty(STDIN_FILENO)), give_up_at_(kFastClockLimit) {
  if (const auto script = HostVariable("FERNOKS_KEYS")) {
    script_ = ParseKeyScript(*script);
    if (!script_) RefuseSetting("FERNOKS_KEYS", "Erwartet wird SEKUNDEN=TASTE, z.B. \"2.5=space 4=q\"");
  }
}

std::optional<Key> Keyboard::PeekKey() {
  if (waiting_.empty()) CollectKeys();
  if (waiting_.empty() && !background_.KeepsRealTime() && background_.Elapsed() >= give_up_at_) {
    give_up_at_ = background_.Elapsed() + kFastClockLimit;
    WriteErrorLine("Nach einer Stunde Spielzeit wird mit Esc beendet.");
    waiting_.push_back(kEsc);
  }
  if (waiting_.empty()) return std::nullopt;
  return waiting_.front();
}

std::optional<Key> Keyboard::PollKey() {
  if (KeyPressed()) {
    // Even an endless supply of keys must not stop the sound.
    background_.Pass(kKeyTime);
    return TakeKey();
  }
  background_.Pass(kPollTime);
  return std::nullopt;
}

Key Keyboard::ReadKey(const std::function<bool()>& sound_goes_on) {
  while (sound_goes_on && sound_goes_on()) {
    if (const auto key = PollKey()) return *key;
  }
  return AwaitKey() ? TakeKey() : kEsc;
}

Key Keyboard::ReadAnswer() {
  if (!AwaitKey()) FailForWantOfAnswer();
  return TakeKey();
}

std::string Keyboard::ReadLine() {
  std::string line;
  if (IsTyped()) {
    // The terminal does the echoing and the editing.
    ReleaseTerminalKeys();
    FlushConsole();
    while (!input_has_ended_ && !line.ends_with('\n')) {
      if (const auto byte = ReadByte(kSignalCheckInterval)) line += static_cast<char>(*byte);
    }
  } else {
    while (!line.ends_with('\n') && AwaitKey()) {
      const Key key = TakeKey();
      if (key == kEnter || line.size() < kLongestLine) line += key == kEnter ? '\n' : static_cast<char>(key);
    }
  }
  if (line.empty()) FailForWantOfAnswer();
  if (line.ends_with('\n')) line.pop_back();
  return line;
}

Key Keyboard::TakeKey() {
  const Key key = waiting_.front();
  waiting_.pop_front();
  return key;
}

void Keyboard::Enqueue(Keystroke keystroke) {
  waiting_.push_back(keystroke.character);
  if (keystroke.character != kExtendedKey) return;
  waiting_.push_back(keystroke.scan_code);
  background_.OnExtendedKey(keystroke);
}

void Keyboard::CollectKeys() {
  CheckSignals();
  const auto now = background_.Elapsed();
  if (script_) {
    for (; !script_->empty() && script_->front().time <= now; script_->pop_front()) {
      Enqueue(script_->front().keystroke);
    }
  } else if (now >= next_look_ && !input_has_ended_) {
    ReadStandardInput();
    // Where nothing makes time pass, the next look must not depend on it.
    if (waiting_.empty() && &background_ != &nothing_) next_look_ = now + kLookInterval;
  }
}

// One key at a time, so that the rest of a pipe is still there for a shell.
void Keyboard::ReadStandardInput() {
  if (is_terminal_ && !ClaimTerminalKeys()) return;
  const auto byte = ReadByte(0ms);
  if (!byte) return;
  if (*byte == kEsc && is_terminal_) return ReadEscapeSequence();
  if (*byte == '\r' && !is_terminal_) {
    // CR LF is one key.
    Enqueue({kEnter});
    if (const auto next = ReadByte(0ms); next && *next != '\n') waiting_.push_back(*next);
    return;
  }
  if (*byte == kExtendedKey && is_terminal_) return;
  waiting_.push_back(*byte == '\n' ? kEnter : *byte);
}

void Keyboard::ReadEscapeSequence() {
  std::string sequence;
  while (const auto byte = ReadByte(kSequenceGap)) {
    if (*byte == kEsc && sequence.empty()) {
      Enqueue({kEsc});
      continue;
    }
    sequence += static_cast<char>(*byte);
    if (EndsSequence(sequence)) break;
  }
  if (sequence.empty()) {
    Enqueue({kEsc});
  } else if (const auto keystroke = DecodeEscapeSequence(sequence)) {
    Enqueue(*keystroke);
  }
}

std::optional<uint8_t> Keyboard::ReadByte(std::chrono::milliseconds patience) {
  CheckSignals();
  if (!AwaitInput(STDIN_FILENO, patience)) return std::nullopt;
  uint8_t byte = 0;
  const ssize_t count = read(STDIN_FILENO, &byte, 1);
  if (count == 1) return byte;
  if (count == 0 || (errno != EINTR && errno != EAGAIN)) input_has_ended_ = true;
  return std::nullopt;
}

// False when no key can come any more.
bool Keyboard::AwaitKey() {
  while (waiting_.empty()) {
    next_look_ = {};
    CollectKeys();
    if (!waiting_.empty()) break;
    if (script_ ? script_->empty() : input_has_ended_) return false;
    FlushConsole();
    if (script_) {
      background_.Pass(script_->front().time - background_.Elapsed());
    } else if (background_.KeepsRealTime()) {
      background_.Pass(kLookInterval);
    } else if (IsForegroundJob()) {
      AwaitInput(STDIN_FILENO, kSignalCheckInterval);
    } else {
      std::this_thread::sleep_for(kSignalCheckInterval);
    }
  }
  return true;
}
