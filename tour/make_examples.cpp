// Writes the tour's example files into the current directory: two sounds, and one tune in three formats.
#include <cmath>
#include <numbers>

#include "common/midi_format.h"
#include "common/timbre_bank.h"
#include "common/voc_format.h"
#include "common/wav_format.h"
#include "platform/dos/runtime.h"

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// "Alle meine Entchen", in beats. Every beat has a bass note.
struct Note {
  uint8_t key;
  int beats;
};
constexpr Note kMelody[] = {{72, 1}, {74, 1}, {76, 1}, {77, 1}, {79, 2}, {79, 2},
                            {81, 1}, {81, 1}, {81, 1}, {81, 1}, {79, 4}};
constexpr uint8_t kBass[] = {48, 55, 52, 55, 48, 55, 52, 55, 53, 57, 53, 57, 48, 52, 55, 48};

// At XMI's fixed 120 ticks a second, which the other two files are set to, a beat lasts a quarter of a
// second.
constexpr int kTicksPerSecond = 120;
constexpr int kTicksPerBeat = 30;
constexpr uint8_t kVelocity = 100;

// An operator's five OPL2 registers: character, level, attack and decay, sustain and release, waveform.
using FmOperator = std::array<uint8_t, 5>;

struct Instrument {
  uint8_t general_midi_program;
  FmOperator modulator, carrier;
  uint8_t feedback;
};

// Each plays on the channel of its number.
constexpr Instrument kInstruments[] = {
    {11, {0x04, 0x22, 0xF5, 0x45, 0}, {0x81, 0x00, 0xF3, 0x45, 0}, 0x04},  // A vibraphone.
    {32, {0x01, 0x14, 0xF5, 0x76, 0}, {0x01, 0x00, 0xF4, 0x67, 0}, 0x08},  // A plucked bass.
};

struct Event {
  int tick;
  ByteBuffer bytes;
};

enum class Dialect { Midi, Cmf, Xmi };

void AddNote(std::vector<Event>& events, Dialect dialect, int channel, int beat, Note note) {
  const int start = beat * kTicksPerBeat;
  const int length = note.beats * kTicksPerBeat - 2;
  ByteWriter on;
  on.U8(ChannelStatus(MidiEventKind::NoteOn, channel)).U8(note.key).U8(kVelocity);
  if (dialect == Dialect::Xmi) {
    on.VarLength(length);
  } else {
    events.push_back({start + length, {ChannelStatus(MidiEventKind::NoteOff, channel), note.key, 0}});
  }
  events.push_back({start, on.Done()});
}

ByteBuffer Tune(Dialect dialect) {
  std::vector<Event> events;
  for (uint8_t channel = 0; const Instrument& instrument : kInstruments) {
    const uint8_t program = dialect == Dialect::Cmf ? channel : instrument.general_midi_program;
    events.push_back({0, {ChannelStatus(MidiEventKind::ProgramChange, channel++), program}});
  }
  for (int beat = 0; const Note& note : kMelody) {
    AddNote(events, dialect, 0, std::exchange(beat, beat + note.beats), note);
  }
  for (int beat = 0; const uint8_t key : kBass) AddNote(events, dialect, 1, beat++, {key, 1});
  const int end = (std::ssize(kBass) + 1) * kTicksPerBeat;
  events.push_back(
      {end, {static_cast<uint8_t>(MidiEventKind::Meta), static_cast<uint8_t>(MidiMetaType::EndOfTrack), 0}});
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick < b.tick; });

  // No pause is longer than 127 ticks, so XMI's delay bytes are MIDI's delta times with the zeros left out.
  ByteWriter writer;
  for (int now = 0; const Event& event : events) {
    if (event.tick > now || dialect != Dialect::Xmi) {
      writer.VarLength(event.tick - std::exchange(now, event.tick));
    }
    writer.Append(event.bytes);
  }
  return writer.Done();
}

ByteBuffer BigEndianChunk(std::string_view id, const ByteBuffer& body) {
  return ByteWriter().Text(id).Be32(body.size()).Append(body).Done();
}

ByteBuffer MidiFile() {
  // Format 0, one track; at the default tempo a quarter note lasts half a second.
  const ByteBuffer header = ByteWriter().Be16(0).Be16(1).Be16(kTicksPerSecond / 2).Done();
  return ByteWriter()
      .Append(BigEndianChunk("MThd", header))
      .Append(BigEndianChunk("MTrk", Tune(Dialect::Midi)))
      .Done();
}

ByteBuffer CmfFile() {
  constexpr uint16_t kHeaderSize = 40;
  ByteWriter instruments;
  for (const Instrument& instrument : kInstruments) {
    for (size_t i = 0; i < instrument.modulator.size(); ++i) {
      instruments.U8(instrument.modulator[i]).U8(instrument.carrier[i]);
    }
    instruments.U8(instrument.feedback).Append(ByteBuffer(5));
  }
  ByteWriter file;
  file.Text("CTMF").Le16(0x0101).Le16(kHeaderSize).Le16(kHeaderSize + instruments.Size());
  file.Le16(kTicksPerSecond / 2).Le16(kTicksPerSecond);
  // No title, composer or remarks; the table of channels in use is not read.
  file.Append(ByteBuffer(22)).Le16(std::size(kInstruments)).Le16(0);
  return file.Append(instruments.Done()).Append(Tune(Dialect::Cmf)).Done();
}

ByteBuffer XmiFile(int sequence_count) {
  ByteWriter timbres;
  timbres.Le16(std::size(kInstruments));
  for (const Instrument& instrument : kInstruments) timbres.U8(instrument.general_midi_program).U8(0);
  ByteWriter form;
  form.Text("XMID")
      .Append(BigEndianChunk("TIMB", timbres.Done()))
      .Append(BigEndianChunk("EVNT", Tune(Dialect::Xmi)));
  const ByteBuffer sequence = BigEndianChunk("FORM", form.Done());

  ByteWriter directory;
  directory.Text("XDIR").Append(BigEndianChunk("INFO", ByteWriter().Le16(sequence_count).Done()));
  ByteWriter catalogue;
  catalogue.Text("XMID");
  for (int i = 0; i < sequence_count; ++i) catalogue.Append(sequence);
  return ByteWriter()
      .Append(BigEndianChunk("FORM", directory.Done()))
      .Append(BigEndianChunk("CAT ", catalogue.Done()))
      .Done();
}

// Bank 0 is looked up by position, so every patch up to the last one used needs an entry.
ByteBuffer TimbreBank() {
  constexpr uint16_t kRecordSize = 14;
  const Instrument& last = *std::rbegin(kInstruments);
  const uint32_t directory_size = (last.general_midi_program + 1) * TimbreBankEntry::kSize + 2;
  ByteWriter bank;
  for (int patch = 0; patch <= last.general_midi_program; ++patch) {
    bank.U8(patch).U8(0).Le32(directory_size + (patch == last.general_midi_program ? kRecordSize : 0));
  }
  bank.Le16(TimbreBankEntry::kEndMark);
  for (const Instrument& instrument : kInstruments) {
    bank.Le16(kRecordSize)
        .U8(0)
        .Append(instrument.modulator)
        .U8(instrument.feedback)
        .Append(instrument.carrier);
  }
  return bank.Done();
}

// A bell, as a 16-bit WAV: a few partials that do not quite fit, the high ones dying first.
ByteBuffer BellWav() {
  constexpr uint32_t kRate = 22050;
  ByteWriter samples;
  for (uint32_t i = 0; i < 2 * kRate; ++i) {
    const double time = static_cast<double>(i) / kRate;
    double level = 0;
    for (const double partial : {1.0, 2.0, 2.4, 3.0, 4.2}) {
      level += std::sin(kTurn * 440 * partial * time) * std::exp(-2 * partial * time) / partial;
    }
    samples.Le16(std::lround(12000 * level));
  }
  const WavFormatChunk format = {
      .sample_rate = kRate, .bytes_per_second = 2 * kRate, .block_align = 2, .bits_per_sample = 16};
  return ByteWriter().Append(RiffWaveHeader{format, samples.Size()}.Encode()).Append(samples.Done()).Done();
}

// Three shots of a ray gun: one falling sweep and a silence, in a repeat.
ByteBuffer RayGunVoc() {
  constexpr uint16_t kRate = 10000;
  constexpr uint16_t kLength = 2500;
  ByteWriter file;
  file.Append(VocFileHeader().Encode()).Append(VocBlockHeader{VocBlockType::RepeatStart, 2}.Encode()).Le16(4);
  file.Append(EncodeVocSoundHead(kLength, RateToTimeConstant(kRate), VocPacking::Pcm8));
  for (int i = 0; i < kLength; ++i) {
    const double left = 1 - static_cast<double>(i) / kLength;
    file.U8(std::lround(128 + 100 * left * std::sin(kTurn * 200 * left * left * left)));
  }
  file.Append(VocBlockHeader{VocBlockType::Silence, 3}.Encode())
      .Le16(kLength / 2)
      .U8(RateToTimeConstant(kRate));
  return file.Append(VocBlockHeader{VocBlockType::RepeatEnd}.Encode())
      .Append(VocBlockHeader().Encode())
      .Done();
}

void Save(const char* name, const ByteBuffer& content) {
  OutputFile file(name);
  file.Write(content);
  file.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  return RunProgram(argc, argv, [](const Parameters& /*parameters*/) {
    Save("bell.wav", BellWav());
    Save("raygun.voc", RayGunVoc());
    Save("tune.mid", MidiFile());
    Save("tune.cmf", CmfFile());
    Save("tune.xmi", XmiFile(1));
    Save("two.xmi", XmiFile(2));
    Save("tune.ad", TimbreBank());
  });
}
