#pragma once

#include <chrono>
#include <span>
#include <utility>

// Owns one of the host's file descriptors.
class Descriptor {
 public:
  explicit Descriptor(int number = -1) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(number_, other.number_);
    return *this;
  }
  ~Descriptor() { Close(); }

  bool IsOpen() const { return number_ >= 0; }
  int Number() const { return number_; }

  // False, with errno set, when the host reports a write that it had put off.
  bool Close();

 private:
  int number_;
};

// Writes everything, or returns false with errno set. A signal is obeyed also while a reader keeps us
// waiting.
bool WriteAll(int descriptor, std::span<const std::byte> data);

// Whether a read would return at once, after waiting at most that long. A signal cuts the wait short.
bool AwaitInput(int descriptor, std::chrono::milliseconds patience);
