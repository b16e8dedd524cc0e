// The driver kit's interface object: plays XMI sequences in the background, on the device that a driver image
// names. It holds one driver and one sequence at a time. An operation with a handle that is not theirs does
// nothing. The blocks that it is given must stay until the driver is released.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/driver_kit/driver_image.h"
#include "platform/driver_kit/service_timer.h"
#include "platform/driver_kit/xmi_interpreter.h"

class Synthesizer;

using KitHandle = uint16_t;
constexpr KitHandle kNoHandle = 0xFFFF;
constexpr TimbreNumber kNoTimbre = 0xFFFF;

// What came of a timbre that was offered to the driver. It has no need of one that its device has built in,
// or that it has been offered before.
enum class TimbreFit { Taken, Unusable, NotNeeded };

class DriverKit {
 public:
  static constexpr uint32_t kInterfaceSize = 3280;

  // `block` is a DOS block of `kInterfaceSize` bytes, in which the kit has its far addresses.
  DriverKit(Machine& machine, FarPointer block);

  void StartInterface();
  // Stops a driver that is still registered, and gives the system timer back.
  void StopInterface();

  KitHandle RegisterDriverImage(FarPointer image);
  // Forgets the driver and its sequence without a word to the device.
  void ReleaseDriver(KitHandle driver);
  FarPointer QueryDriverDescription(KitHandle driver) const;
  // Of the settings, the kit's devices need the port only.
  bool DetectDevice(KitHandle driver, const DriverDescription& settings);
  void InitDevice(KitHandle driver, const DriverDescription& settings);

  uint16_t QueryStateTableSize(KitHandle driver) const;
  uint16_t QueryTimbreCacheSize(KitHandle driver) const;
  void SetTimbreCache(KitHandle driver, FarPointer cache, uint16_t size);

  KitHandle RegisterSequence(KitHandle driver, FarPointer image, uint16_t number, FarPointer state_table);
  // A timbre that has been installed is not asked for again, even if the driver had no use for it.
  TimbreNumber NextTimbreRequest(KitHandle driver, KitHandle sequence);
  // `record` is a 16-bit length that counts itself, and the data. Of two with one number the first stays.
  TimbreFit InstallTimbre(KitHandle driver, uint8_t bank, uint8_t patch, FarPointer record);
  // Whether the driver would take a record, which is laid out as for `InstallTimbre`.
  bool Fits(KitHandle driver, Bytes record) const;
  // Whether the device sounds a note for which a bank had no timbre that fits.
  bool HasOwnTimbres(KitHandle driver) const { return Holds(driver) && driver_->HasOwnTimbres(); }

  void StartSequence(KitHandle driver, KitHandle sequence);
  void StopSequence(KitHandle driver, KitHandle sequence);
  SequenceStatus QuerySequenceStatus(KitHandle driver, KitHandle sequence) const;
  uint16_t QueryRelativeVolume(KitHandle driver, KitHandle sequence) const;
  void SetRelativeVolume(KitHandle driver, KitHandle sequence, uint16_t percent, uint16_t milliseconds);

 private:
  static constexpr KitHandle kOnlyHandle = 0;

  bool Holds(KitHandle driver) const { return driver == kOnlyHandle && driver_; }
  bool Holds(KitHandle driver, KitHandle sequence) const {
    return Holds(driver) && sequence == kOnlyHandle && interpreter_;
  }
  std::unique_ptr<MusicDriver> MakeDriver(MusicDevice device);

  Machine& machine_;
  FarPointer description_;
  Synthesizer& wavetable_;

  std::unique_ptr<MusicDriver> driver_;
  std::unordered_set<TimbreNumber> installed_;

  std::unique_ptr<XmiInterpreter> interpreter_;
  std::vector<TimbreNumber> timbres_;
  size_t next_request_ = 0;

  ServiceTimer timer_;
};
