/*
 * Ties music devices to driver images and to the settings record in DOS memory. `DeviceOfImage`
 * searches an image for the names in `kDeviceNames`, and `MakeDriverImage` writes a name from the
 * same table, so an image made here is recognized again if its size leaves room for the text.
 * `DriverDescription` reads and writes four 16-bit values at a fixed offset of its record.
 */
#include "platform/driver_kit/driver_image.h"

#include <string>

#include "platform/devices/mpu401.h"
#include "platform/devices/opl2_registers.h"
#include "platform/devices/sound_blaster.h"
#include "platform/dos/text.h"

namespace {

constexpr uint32_t kDefaultsOffset = 0x0C;

struct DeviceName {
  std::string_view name;
  MusicDevice device;
};

// The first that fits counts: an AWE32 is a Sound Blaster too.
constexpr DeviceName kDeviceNames[] = {
    {"MT-32", MusicDevice::Mt32},   {"MPU", MusicDevice::Mt32},
    {"AWE32", MusicDevice::Awe32},  {"Sound Blaster", MusicDevice::SoundBlasterFm},
    {"Ad Lib", MusicDevice::AdLib}, {"AdLib", MusicDevice::AdLib},
};

// A letter behind it makes it part of another word, as in "COMPUTER".
bool HasName(const std::string& text, std::string_view name) {
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    // A name at the very end is followed by the string's closing zero, which is no letter, so the
    // index stays valid and the name counts.
    const uint8_t behind = UpperCase(text[at + name.size()]);
    if (behind < 'A' || behind > 'Z') return true;
  }
  return false;
}

}  // namespace

DriverDescription DriverDescription::Of(MusicDevice device) {
  switch (device) {
    case MusicDevice::AdLib: return {.DefaultIoPort = kAdLibPort};
    case MusicDevice::Mt32: return {.DefaultIoPort = kMpuBasePort};
    default: return {.DefaultIoPort = SoundBlasterJumpers().port};
  }
}

DriverDescription DriverDescription::Read(DosMemory& memory, FarPointer record) {
  // The order of these four reads is the layout of the record and has to match `Write`.
  ByteReader reader(memory.BlockFrom(record), kDefaultsOffset);
  return {reader.Le16(), reader.Le16(), reader.Le16(), reader.Le16()};
}

void DriverDescription::Write(DosMemory& memory, FarPointer record) const {
  memory.WriteBytes(
      record + kDefaultsOffset,
      ByteWriter().Le16(DefaultIoPort).Le16(DefaultIrq).Le16(DefaultDma).Le16(DefaultDrq).Done());
}

std::optional<MusicDevice> DeviceOfImage(Bytes image) {
  const std::string text(image.begin(), image.end());
  // The order of the table decides, not the place in the image: with "Sound Blaster" ahead of
  // "AWE32" in the text, the result is still `Awe32`.
  for (const auto& [name, device] : kDeviceNames) {
    if (HasName(text, name)) return device;
  }
  return std::nullopt;
}

ByteBuffer MakeDriverImage(MusicDevice device, uint16_t size) {
  // The table has an entry for each device, so the search does not fail; where there are two, the
  // first is written.
  const auto* const named = std::find_if(std::begin(kDeviceNames), std::end(kDeviceNames),
                                         [&](const DeviceName& entry) { return entry.device == device; });
  const std::string text = Concat("Controls: ", named->name, '\0');
  // The offset points just behind the text. For "Controls: AWE32" and its zero that is 2 + 16 =
  // 18.
  ByteBuffer image = ByteWriter().Le16(sizeof(uint16_t) + text.size()).Text(text).Done();
  image.resize(size);
  return image;
}
