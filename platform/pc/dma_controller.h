#pragma once

#include <array>

#include "platform/dos/bytes.h"
#include "platform/dos/memory.h"
#include "platform/pc/device.h"
#include "platform/pc/ports.h"

class Machine;

// The two 8237s with their page registers, for single transfers from memory to a card. The card is an 8-bit
// one, so all eight channels count bytes. The ports are in ports.h.
//
//   address, count  low byte, then high byte, as the controller's flip-flop says; the count is bytes - 1
//   page            bits 16 to 19 of the address
//   mask            channel (bits 1-0), masked (bit 2)
//   mode            channel (bits 1-0), direction (bits 3-2)
class DmaController : public Device {
 public:
  explicit DmaController(Machine& machine);

  // The next bytes of the channel's transfer: at most `count`, and none while it is masked.
  Bytes Fetch(int channel_number, uint32_t count);
  // Of all channels, since the start: what a device has taken to sound.
  uint64_t BytesFetched() const { return bytes_fetched_; }

  void Out(uint16_t port, uint8_t value) override;

 private:
  struct Channel {
    uint16_t address = 0;
    uint16_t count = 0;
    uint8_t page = 0;
    bool masked = true;
    bool reads_memory = false;
  };

  void WriteHalf(uint16_t& word, int channel_number, uint8_t value);

  DosMemory& memory_;
  std::array<Channel, kDmaChannelCount> channels_;
  std::array<bool, 2> high_byte_is_next_ = {};
  uint64_t bytes_fetched_ = 0;
};
