// What the kit asks of the driver of a device.
#pragma once

#include <span>

#include "platform/dos/bytes.h"
#include "platform/host/midi/midi_message.h"

// Bank × 256 + patch.
using TimbreNumber = uint16_t;

constexpr uint8_t kPercussionChannel = 9;
constexpr uint8_t kPercussionBank = 127;
constexpr uint8_t kLargestDataByte = 0x7F;
// What a channel's volume controller stands at until a sequence sets it.
constexpr uint8_t kDefaultChannelVolume = 100;

// The timbre with which a key sounds on a channel that has selected `selected`.
constexpr TimbreNumber TimbreOfNote(uint8_t channel, uint8_t key, TimbreNumber selected) {
  return channel == kPercussionChannel ? MakeWord(key, kPercussionBank) : selected;
}

class MusicDriver {
 public:
  MusicDriver() = default;
  MusicDriver(const MusicDriver&) = delete;
  MusicDriver& operator=(const MusicDriver&) = delete;
  virtual ~MusicDriver() = default;

  virtual bool Detect(uint16_t port) = 0;
  virtual void Init(uint16_t port) = 0;

  // A driver whose device has all its timbres built in leaves these as they are. `Install` tells whether the
  // driver could use the timbre's data.
  virtual uint16_t CacheSize() const { return 0; }
  virtual void SetCache(MutableBytes /*room*/) {}
  virtual bool TakesFromBank(TimbreNumber /*number*/) const { return false; }
  virtual bool Install(TimbreNumber /*number*/, Bytes /*data*/) { return false; }
  // A device with timbres of its own sounds one of them where a bank has nothing that fits. A driver for one
  // that has none tells whether `Install` would take a timbre's data.
  virtual bool HasOwnTimbres() const { return true; }
  virtual bool Fits(Bytes /*data*/) const { return false; }

  // Before a sequence starts, with the timbres that it will use; this may take time. And after it has
  // stopped.
  virtual void BeginSequence(std::span<const TimbreNumber> /*timbres*/) {}
  virtual void EndSequence() {}

  // A program change comes as `SelectTimbre`, every other channel message through `Send`.
  virtual void SelectTimbre(uint8_t channel, TimbreNumber number) = 0;
  virtual void Send(MidiChannelMessage message) = 0;
  virtual void SendSystemExclusive(Bytes /*bytes*/) {}
};

// The driver of a device that understands the bytes of a MIDI line.
class MidiLineDriver : public MusicDriver {
 public:
  void SelectTimbre(uint8_t channel, TimbreNumber number) override {
    Send({ChannelStatus(MidiEventKind::ProgramChange, channel), LowByte(number)});
  }
  void Send(MidiChannelMessage message) override {
    const uint8_t bytes[] = {message.status, message.data1, message.data2};
    Transmit(Bytes(bytes).first(HasTwoDataBytes(message.Kind()) ? 3 : 2));
  }
  void SendSystemExclusive(Bytes bytes) override { Transmit(bytes); }

 protected:
  virtual void Transmit(Bytes bytes) = 0;
};
