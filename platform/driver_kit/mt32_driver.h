#pragma once

#include <array>
#include <optional>

#include "platform/devices/mpu401.h"
#include "platform/driver_kit/music_driver.h"
#include "platform/driver_kit/timbre_store.h"

// An MT-32 behind the MPU-401. A program change selects one of its 128 patches, and a patch points to a
// timbre: a built-in one, or one in the 64 places of the timbre memory. A bank may be larger than that, so
// timbres wait in the cache until a sequence uses them.
class Mt32Driver : public MidiLineDriver {
 public:
  explicit Mt32Driver(Machine& machine) : machine_(machine) {}

  bool Detect(uint16_t port) override;
  void Init(uint16_t port) override;

  uint16_t CacheSize() const override { return UINT16_MAX; }
  void SetCache(MutableBytes room) override { cache_.SetRoom(room); }
  bool TakesFromBank(TimbreNumber number) const override;
  bool Install(TimbreNumber number, Bytes data) override { return cache_.Add(number, data); }

  void BeginSequence(std::span<const TimbreNumber> timbres) override;
  void EndSequence() override;
  void SelectTimbre(uint8_t channel, TimbreNumber number) override;

 private:
  static constexpr size_t kTimbreSize = 246;
  static constexpr size_t kPatchCount = 128;

  // A place in the timbre memory; nothing stands for a patch's built-in timbre.
  using Place = std::optional<uint8_t>;

  Place Upload(TimbreNumber number);
  void PointPatchTo(uint8_t patch, Place place);
  void SetData(uint32_t address, Bytes data);

  bool Command(MpuCommand command);
  bool AwaitStatusWithout(uint8_t bit);
  void Transmit(Bytes bytes) override;

  Machine& machine_;
  uint16_t port_ = kMpuBasePort;
  TimbreStore cache_{kTimbreSize};
  std::array<std::optional<TimbreNumber>, 64> timbre_memory_;
  size_t upload_count_ = 0;
  std::array<Place, kPatchCount> patches_;
};
