/*
 * Keeps the transfers that are set up through the ports, and hands a card its bytes as a block
 * from the machine's memory. `Fetch` moves address and count along and masks the channel once the
 * transfer is complete; after that it returns nothing until the mask port opens the channel again.
 */
#include "platform/pc/dma_controller.h"

#include "platform/pc/machine.h"

namespace {

constexpr uint8_t kDirectionBits = 0x0C;
constexpr uint8_t kFromMemory = 0x08;

}  // namespace

DmaController::DmaController(Machine& machine) : memory_(machine.memory) {
  for (const auto& [address, count, page] : kDmaChannelPorts) {
    for (const uint16_t port : {address, count, page}) machine.Connect(*this, port);
  }
  for (const auto& [mask, mode, clear_flip_flop] : kDmaControllerPorts) {
    for (const uint16_t port : {mask, mode, clear_flip_flop}) machine.Connect(*this, port);
  }
}

Bytes DmaController::Fetch(int channel_number, uint32_t count) {
  Channel& channel = channels_[channel_number];
  if (channel.masked || !channel.reads_memory) return {};
  // The address does not carry into the page register: at the 64 KB line it wraps to the start of the page.
  count = std::min({count, channel.count + 1U, kDmaPageSize - channel.address});
  // With address FFF0h, count 00FFh and 100 bytes asked for, 16 come back. The address wraps to 0,
  // the count becomes 00EFh, and the caller has to ask again for the rest.
  const Bytes bytes =
      memory_.At(FarPointer::FromLinear(channel.page * kDmaPageSize + channel.address), count);
  // The count is one less than the bytes left, so only taking all of them exceeds it. This must
  // come before the subtraction, which then wraps to FFFFh.
  channel.masked = count > channel.count;
  channel.address += count;
  channel.count -= count;
  bytes_fetched_ += count;
  return bytes;
}

void DmaController::Out(uint16_t port, uint8_t value) {
  for (int number = 0; number < kDmaChannelCount; ++number) {
    if (port == kDmaChannelPorts[number].address) WriteHalf(channels_[number].address, number, value);
    if (port == kDmaChannelPorts[number].count) WriteHalf(channels_[number].count, number, value);
    if (port == kDmaChannelPorts[number].page) channels_[number].page = value & 0x0F;
  }
  for (size_t controller = 0; controller < kDmaControllerPorts.size(); ++controller) {
    const DmaControllerPorts& ports = kDmaControllerPorts[controller];
    // The low two bits choose within the controller: 2 written to the second one means channel 6.
    Channel& chosen = channels_[controller * kDmaChannelsPerController + value % kDmaChannelsPerController];
    if (port == ports.mask) chosen.masked = value & kDmaMaskBit;
    if (port == ports.mode) chosen.reads_memory = (value & kDirectionBits) == kFromMemory;
    if (port == ports.clear_flip_flop) high_byte_is_next_[controller] = false;
  }
}

void DmaController::WriteHalf(uint16_t& word, int channel_number, uint8_t value) {
  // One flip-flop serves the addresses and counts of all the controller's channels. After a clear,
  // 34h and then 12h give 1234h.
  bool& high = high_byte_is_next_[channel_number / kDmaChannelsPerController];
  word = high ? MakeWord(LowByte(word), value) : MakeWord(value, HighByte(word));
  high = !high;
}
