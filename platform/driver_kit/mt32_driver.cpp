#include "platform/driver_kit/mt32_driver.h"

#include <numeric>

#include "platform/pc/port_routines.h"

using namespace std::chrono_literals;

namespace {

constexpr int kMostPolls = 1000;

// The maker, unit 17, the model, and the command "data set".
constexpr uint8_t kDataSetHead[] = {0x41, 0x10, 0x16, 0x12};

// An address is sent as three groups of seven bits.
constexpr uint32_t kPatchMemory = 0x05 << 14;
constexpr uint32_t kPatchSpacing = 8;
constexpr uint32_t kTimbreMemory = 0x08 << 14;
constexpr uint32_t kTimbreSpacing = 256;

// A patch begins with the group and the number of its timbre. Groups 0 and 1 are built in.
constexpr uint8_t kTimbresPerGroup = 64;
constexpr uint8_t kMemoryGroup = 2;

// A timbre is 88 ms on the line, and the device overruns unless it gets a rest behind it.
constexpr Ticks kUploadTime = 128ms;

}  // namespace

bool Mt32Driver::Detect(uint16_t port) {
  port_ = port;
  // Some interfaces do not acknowledge the reset that takes them out of UART mode.
  if (Command(MpuCommand::Reset)) return true;
  return Command(MpuCommand::Reset);
}

void Mt32Driver::Init(uint16_t port) {
  port_ = port;
  Command(MpuCommand::EnterUartMode);
}

bool Mt32Driver::TakesFromBank(TimbreNumber number) const {
  return HighByte(number) != 0 && HighByte(number) != kPercussionBank && LowByte(number) < kPatchCount;
}

void Mt32Driver::BeginSequence(std::span<const TimbreNumber> timbres) {
  for (const TimbreNumber number : timbres) {
    // Any further ones would push these out again, so they wait for their program change.
    if (upload_count_ >= timbre_memory_.size()) return;
    const size_t uploads_before = upload_count_;
    if (const Place place = Upload(number)) PointPatchTo(LowByte(number), place);
    if (upload_count_ > uploads_before) machine_.Wait(kUploadTime);
  }
}

// The next piece, or the next program, expects the patches as the device has them when it is switched on.
void Mt32Driver::EndSequence() {
  for (size_t patch = 0; patch < kPatchCount; ++patch) PointPatchTo(patch, std::nullopt);
}

void Mt32Driver::SelectTimbre(uint8_t channel, TimbreNumber number) {
  if (channel != kPercussionChannel) PointPatchTo(LowByte(number), Upload(number));
  MidiLineDriver::SelectTimbre(channel, number);
}

// Does nothing for a timbre that the device already has, or that the cache has not.
Mt32Driver::Place Mt32Driver::Upload(TimbreNumber number) {
  const Bytes timbre = cache_.Find(number);
  if (timbre.empty()) return std::nullopt;
  size_t place = std::find(timbre_memory_.begin(), timbre_memory_.end(), number) - timbre_memory_.begin();
  if (place == timbre_memory_.size()) {
    place = upload_count_++ % timbre_memory_.size();
    timbre_memory_[place] = number;
    SetData(kTimbreMemory + place * kTimbreSpacing, timbre);
  }
  return place;
}

void Mt32Driver::PointPatchTo(uint8_t patch, Place place) {
  if (std::exchange(patches_[patch], place) == place) return;
  const uint8_t group = place ? kMemoryGroup : patch / kTimbresPerGroup;
  SetData(kPatchMemory + patch * kPatchSpacing, std::array{group, place.value_or(patch % kTimbresPerGroup)});
}

void Mt32Driver::SetData(uint32_t address, Bytes data) {
  ByteBuffer body = ByteWriter().U8(address >> 14).U8(address >> 7).U8(address).Append(data).Done();
  // The checksum brings the sum of address and data to a multiple of 128.
  body.push_back(-std::accumulate(body.begin(), body.end(), 0));
  for (uint8_t& byte : body) byte &= kLargestDataByte;
  ByteWriter message;
  message.U8(static_cast<uint8_t>(MidiEventKind::SystemExclusive)).Append(kDataSetHead).Append(body);
  Transmit(message.U8(static_cast<uint8_t>(MidiEventKind::Escape)).Done());
}

bool Mt32Driver::Command(MpuCommand command) {
  if (!AwaitStatusWithout(kMpuBusy)) return false;
  machine_.Out(port_ + kMpuCommand, static_cast<uint8_t>(command));
  return AwaitStatusWithout(kMpuNothingToRead) && machine_.In(port_ + kMpuData) == kMpuAcknowledge;
}

bool Mt32Driver::AwaitStatusWithout(uint8_t bit) {
  return AwaitStatus(machine_, port_ + kMpuStatus, bit, 0, kMostPolls);
}

void Mt32Driver::Transmit(Bytes bytes) {
  for (const uint8_t byte : bytes) {
    if (AwaitStatusWithout(kMpuBusy)) machine_.Out(port_ + kMpuData, byte);
  }
}
