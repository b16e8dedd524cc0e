#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/dos/key_codes.h"

// What goes on while a program waits for keys or for a shell. By itself that is nothing: time is only
// counted. A player's machine overrides it, and plays.
class Background {
 public:
  virtual ~Background() = default;

  virtual std::chrono::microseconds Elapsed() const { return elapsed_; }
  virtual void Pass(std::chrono::microseconds time) { elapsed_ += time; }
  // If not, time stands still while only a person can move the program on.
  virtual bool KeepsRealTime() const { return false; }
  virtual void OnExtendedKey(Keystroke /*keystroke*/) {}

 private:
  std::chrono::microseconds elapsed_{0};
};

// Keys from FERNOKS_KEYS, or else from standard input. An extended key arrives as a zero and its scan code.
class Keyboard {
 public:
  Keyboard() : Keyboard(nothing_) {}
  explicit Keyboard(Background& background);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // A quick look that takes no time.
  bool KeyPressed() { return PeekKey().has_value(); }
  std::optional<Key> PeekKey();

  // One turn of a player's loop while its sound plays: a key, or a few milliseconds without one.
  std::optional<Key> PollKey();

  // Waits for a key. When none can come any more, the answer is Esc as soon as the sound is over.
  Key ReadKey(const std::function<bool()>& sound_goes_on = nullptr);

  // Wait for the answer to a question. When none can come any more, that is a run-time error.
  Key ReadAnswer();
  std::string ReadLine();

  // False for keys that were put down in advance: in a script, a pipe or a file.
  bool IsTyped() const { return !script_ && is_terminal_; }

 private:
  Key TakeKey();
  void Enqueue(Keystroke keystroke);
  void CollectKeys();
  void ReadStandardInput();
  void ReadEscapeSequence();
  std::optional<uint8_t> ReadByte(std::chrono::milliseconds patience);
  bool AwaitKey();

  Background nothing_;
  Background& background_;
  std::optional<std::deque<ScriptedKey>> script_;
  std::deque<Key> waiting_;
  bool is_terminal_;
  bool input_has_ended_ = false;
  std::chrono::microseconds next_look_{0};
  std::chrono::microseconds give_up_at_;
};
