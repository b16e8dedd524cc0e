// ADV driver images: the offset of a function table (16 bits), then a text that begins with "Co". The kit
// runs no code from an image; it goes by the device that the text names, and uses its own driver for that.
#pragma once

#include <optional>

#include "platform/dos/memory.h"

enum class MusicDevice { SoundBlasterFm, AdLib, Mt32, Awe32 };

// Where a driver looks for its device unless it is told otherwise.
struct DriverDescription {
  static constexpr uint16_t kUnused = 0xFFFF;

  uint16_t DefaultIoPort = kUnused;
  uint16_t DefaultIrq = kUnused;
  uint16_t DefaultDma = kUnused;
  uint16_t DefaultDrq = kUnused;

  static DriverDescription Of(MusicDevice device);
  static DriverDescription Read(DosMemory& memory, FarPointer record);
  void Write(DosMemory& memory, FarPointer record) const;
};

inline bool IsDriverImage(Bytes image) { return HasTag(image, 2, "Co"); }

std::optional<MusicDevice> DeviceOfImage(Bytes image);

// An image for the device, filled up with zeros to `size` bytes.
ByteBuffer MakeDriverImage(MusicDevice device, uint16_t size);
