// The XMI engine's table of devices, and what it takes from the environment and the command line.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/blaster_variable.h"
#include "platform/dos/parameters.h"

enum class BankKind : uint16_t { None, Ad, Opl, Mt, Sbk };

struct MusicDeviceEntry {
  std::string_view name;
  BankKind bank_kind;
  bool is_allowed = false;       // Whether "-" and the name is a switch.
  bool takes_card_port = false;  // Whether it sits at the port that the environment names.
};

constexpr std::array<MusicDeviceEntry, 17> kMusicDevices = {{
    {.name = "nomus", .bank_kind = BankKind::None, .is_allowed = true},
    {.name = "sbfm", .bank_kind = BankKind::Ad, .is_allowed = true, .takes_card_port = true},
    {.name = "sbp1fm", .bank_kind = BankKind::Ad, .takes_card_port = true},
    {.name = "adlib", .bank_kind = BankKind::Ad},
    {.name = "pasfm", .bank_kind = BankKind::Ad},
    {.name = "pcspkr", .bank_kind = BankKind::None},
    {.name = "tandy", .bank_kind = BankKind::None},
    {.name = "sbp2fm", .bank_kind = BankKind::Opl, .takes_card_port = true},
    {.name = "adlibg", .bank_kind = BankKind::Opl},
    {.name = "pasopl", .bank_kind = BankKind::Opl},
    {.name = "mt32mpu", .bank_kind = BankKind::Mt},
    {.name = "gf1midi", .bank_kind = BankKind::Mt, .takes_card_port = true},
    {.name = "genmidi", .bank_kind = BankKind::Mt},
    {.name = "ariaxmid", .bank_kind = BankKind::Mt},
    {.name = "sbawe32", .bank_kind = BankKind::Sbk},
    {.name = "wss", .bank_kind = BankKind::Opl},
    {.name = "leer", .bank_kind = BankKind::Ad},
}};

// The device that the engine is set up for. A player may choose another before it loads an XMI.
struct MusicDeviceChoice {
  static constexpr uint16_t kNoMusic = 0;
  static constexpr uint16_t kSoundBlaster = 1;
  static constexpr uint16_t kMt32 = 10;
  static constexpr uint16_t kFromFile = 16;

  uint16_t MusicDeviceIndex = kSoundBlaster;
  BankKind TimbreFileKind = BankKind::Ad;
  std::string MusicDriverName = "sbfm";

  static MusicDeviceChoice Of(uint16_t index, std::string_view driver_name) {
    return {index, kMusicDevices.at(index).bank_kind, std::string(driver_name)};
  }
};

enum class SettingsSource : uint8_t { Blaster = 4, Ultrasnd = 5, PortSwitch = 7, None = 8 };

struct SoundCardSettings {
  SettingsSource source = SettingsSource::None;
  BlasterSettings card = {.port = 0xFFFF};
};

SoundCardSettings ReadSoundCardEnvironment();

struct MusicOptions {
  MusicDeviceChoice device;
  SoundCardSettings settings;
  bool PortOverride = false;

  // The scan ends at the first switch that names a device.
  static MusicOptions Read(const Parameters& parameters);

  // Where to look for a device whose driver expects it at `default_port`.
  uint16_t PortFor(uint16_t default_port) const;
};
