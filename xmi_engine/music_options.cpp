/*
 * Works out which music device to use and at which port, from the environment first and then from
 * the command line. MusicOptions::Read fills in the card settings from BLASTER or ULTRASND and
 * lets switches override the device and the port. PortFor later weighs those settings against the
 * port that a driver expects.
 */
#include "xmi_engine/music_options.h"

#include <optional>

#include "common/command_line.h"
#include "platform/devices/mpu401.h"
#include "platform/dos/environment.h"
#include "platform/dos/text.h"

namespace {

constexpr std::string_view kPortSwitch = "-m_p";

SoundCardSettings ReadBlasterSettings(std::string_view text) {
  return {SettingsSource::Blaster, ParseBlasterVariable(text)};
}

// "240,1,1,5,5": the port in hexadecimal, the DMA channels for playing and recording, and two IRQs.
SoundCardSettings ReadUltrasndSettings(std::string_view text) {
  // Each call cuts one field off the front of the captured text, so the order of the calls is the
  // order of the fields. From "240,1" it takes "240" and drops four characters; for the last field
  // the minimum stops it from removing more than is left.
  const auto next_field = [&text](int base) {
    const std::string_view digits = text.substr(0, text.find(','));
    text.remove_prefix(std::min(digits.size() + 1, text.size()));
    return AppendDigits(0, digits, base);
  };
  BlasterSettings card;
  card.port = next_field(16);
  card.dma = next_field(10);
  // Called only to step over the recording channel; the fifth field is never read.
  next_field(10);
  card.irq = next_field(10);
  return {SettingsSource::Ultrasnd, card};
}

std::optional<MusicDeviceChoice> DeviceSwitch(const std::string& parameter) {
  // Tested before the table, so this choice carries the driver name "none" and not the table's
  // "nomus".
  if (HasWholeSwitch(Parameters({parameter}), "nomus")) {
    return MusicDeviceChoice::Of(MusicDeviceChoice::kNoMusic, "none");
  }
  for (size_t index = 0; index < kMusicDevices.size(); ++index) {
    const MusicDeviceEntry& entry = kMusicDevices[index];
    if (entry.is_allowed && parameter == Concat('-', entry.name)) {
      return MusicDeviceChoice::Of(index, entry.name);
    }
  }
  return std::nullopt;
}

std::optional<uint16_t> PortSwitch(std::string_view parameter) {
  if (!parameter.starts_with(kPortSwitch)) return std::nullopt;
  // -1 stands for text that is no number, so one range check refuses that and values such as
  // 70000. A refused switch counts as absent.
  const int32_t port = ParseInteger(parameter.substr(kPortSwitch.size())).value_or(-1);
  if (port < 0 || port > UINT16_MAX) return std::nullopt;
  return port;
}

}  // namespace

SoundCardSettings ReadSoundCardEnvironment() {
  if (const std::string text = GetEnvironment("BLASTER"); !text.empty()) return ReadBlasterSettings(text);
  // ULTRASND is consulted only when BLASTER is unset or empty.
  if (const std::string text = GetEnvironment("ULTRASND"); !text.empty()) return ReadUltrasndSettings(text);
  return {};
}

MusicOptions MusicOptions::Read(const Parameters& parameters) {
  MusicOptions options = {.device = {}, .settings = ReadSoundCardEnvironment()};
  for (const std::string& parameter : parameters.All()) {
    if (const auto device = DeviceSwitch(parameter)) {
      options.device = *device;
      // A port switch counts only ahead of the device switch, since nothing after this is looked
      // at. Of several port switches before it, the last wins.
      break;
    }
    if (const auto port = PortSwitch(parameter)) {
      options.PortOverride = true;
      options.settings.card.port = *port;
      // PortFor ignores settings whose source is None, so a port given without any environment
      // variable needs a source too. A source already found stays, along with its other card
      // values.
      if (options.settings.source == SettingsSource::None) {
        options.settings.source = SettingsSource::PortSwitch;
      }
    }
  }
  return options;
}

uint16_t MusicOptions::PortFor(uint16_t default_port) const {
  // A driver file may be one for the MPU-401, which never sits at the sound card's port.
  const bool is_on_card =
      kMusicDevices.at(device.MusicDeviceIndex).takes_card_port && default_port != kMpuBasePort;
  // With BLASTER naming port 0x220, "sbfm" moves from a default of 0x388 to 0x220, while "adlib"
  // stays at 0x388. A port switch applies to both, and even to an MPU-401 driver.
  const bool is_configured = settings.source != SettingsSource::None && (is_on_card || PortOverride);
  return is_configured ? settings.card.port : default_port;
}
