/*
 * Writes to and waits on host descriptors without losing sight of signals. WriteAll waits for a
 * slow reader without limit until a signal is pending, and from then on only briefly before each
 * piece.
 */
#include "platform/dos/descriptor.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/dos/runtime.h"
#include "platform/dos/signals.h"

namespace {

constexpr std::chrono::milliseconds kPatienceWithReader(200);

bool Await(int descriptor, short event, std::chrono::milliseconds patience) {
  pollfd request = {.fd = descriptor, .events = event};
  // A timeout and an interrupted poll both count as not ready.
  return poll(&request, 1, static_cast<int>(patience.count())) > 0;
}

}  // namespace

// The number is given up before the close, so the destructor never closes it again, even after a
// failure.
bool Descriptor::Close() { return !IsOpen() || close(std::exchange(number_, -1)) == 0; }

bool WriteAll(int descriptor, std::span<const std::byte> data) {
  while (!data.empty()) {
    CheckSignals();
    // Exit procedures still write after a signal, but must not hang on a reader who has stopped reading.
    const bool ending = PendingSignal() != 0;
    if (ending && !Await(descriptor, POLLOUT, kPatienceWithReader)) return false;
    // A pipe that poll reports as writable takes PIPE_BUF bytes without blocking; a larger write
    // could still hang.
    const ssize_t count =
        write(descriptor, data.data(), std::min<size_t>(data.size(), ending ? PIPE_BUF : INT_MAX));
    if (count >= 0) {
      data = data.subspan(count);
    } else if (errno == EAGAIN) {
      Await(descriptor, POLLOUT, kPatienceWithReader);
    } else if (errno != EINTR) {
      CheckSignals();
      return false;
    }
  }
  return true;
}

bool AwaitInput(int descriptor, std::chrono::milliseconds patience) {
  return Await(descriptor, POLLIN, patience);
}
