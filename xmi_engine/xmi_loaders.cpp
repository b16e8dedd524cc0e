// The XMI engine's way from a file and a bank to a sequence that can be started.
#include <algorithm>

#include "common/dos_blocks.h"
#include "common/xmi_format.h"
#include "xmi_engine/timbre_directory.h"
#include "xmi_engine/xmi_engine.h"

namespace {

constexpr double kPlayTimeFactorWhileLoaded = 5.0 / 11;

bool Failed(MusicFault fault) { return fault != MusicFault::None; }

uint16_t SequenceCount(Bytes xmi) {
  return xmi.size() < XmiDirectoryHeader::kSize ? 0 : XmiDirectoryHeader::Parse(xmi).sequence_count;
}

uint64_t SizeOf(const MusicFilePart& part, const InputFile& file) {
  return part.size > 0 ? part.size : file.Size();
}

// Goes to `position`, and tells whether the file has `size` bytes from there on.
bool SeekToSpan(InputFile& file, uint64_t position, uint64_t size) {
  return file.Seek(position) && size <= file.Remaining();
}

}  // namespace

// Whether the driver could use one at least of the timbres that it was offered from a bank.
class XmiEngine::TimbreTally {
 public:
  void Count(TimbreFit fit) {
    was_needed_ = was_needed_ || fit != TimbreFit::NotNeeded;
    was_taken_ = was_taken_ || fit == TimbreFit::Taken;
  }
  bool WasNeeded() const { return was_needed_; }
  bool NoneFits() const { return was_needed_ && !was_taken_; }
  bool AnyFits() const { return was_taken_; }

 private:
  bool was_needed_ = false;
  bool was_taken_ = false;
};

uint16_t XmiEngine::GetXmiSequenceCount(const Path& xmi, uint32_t start) {
  if (MusicFileExists(xmi)) return SequenceCount(InputFile(xmi).ReadAt(start, XmiDirectoryHeader::kSize));
  MusicError = MusicFault::XmiNotFound;
  return 0;
}

bool XmiEngine::LoadXmiPart(const MusicFilePart& xmi, const MusicFilePart& bank) {
  return LoadWith(xmi, bank, [&] {
    if (const MusicFault fault = BringUpDevice(); Failed(fault)) return fault;
    if (const MusicFault fault = RegisterSequence(0); Failed(fault)) return fault;
    return ServeTimbreRequests(bank);
  });
}

bool XmiEngine::LoadXmiSequencePart(const MusicFilePart& xmi, const MusicFilePart& bank, uint16_t number) {
  return LoadWith(xmi, bank, [&] {
    if (number >= SequenceCount(machine_.memory.BlockFrom(held_.XmiImage))) {
      return MusicFault::BadSequenceNumber;
    }
    if (const MusicFault fault = BringUpDevice(); Failed(fault)) return fault;
    return TimbreCacheActive() ? RegisterWithWholeBank(bank, number) : RegisterSequence(number);
  });
}

// Reads the image and lets `prepare` do the rest. A load that fails leaves nothing behind.
bool XmiEngine::LoadWith(const MusicFilePart& xmi, const MusicFilePart& bank,
                         const std::function<MusicFault()>& prepare) {
  if (SequenceReady && !ReleaseXmi()) return false;
  MusicFault fault = ReadXmiImage(xmi, bank.file);
  if (!Failed(fault)) fault = prepare();
  if (Failed(fault)) {
    ReleaseXmi();
    ReleaseMusicBlock(held_.XmiImage);
  }
  MusicError = fault;
  return !Failed(fault);
}

MusicFault XmiEngine::ReadXmiImage(const MusicFilePart& xmi, const Path& bank) {
  if (!DriverLoaded) return MusicFault::NoDriver;
  if (!MusicFileExists(xmi.file)) return MusicFault::XmiNotFound;
  if (options.device.TimbreFileKind != BankKind::None && !MusicFileExists(bank)) {
    return MusicFault::BankNotFound;
  }
  InputFile file(xmi.file);
  if (!file.Seek(xmi.offset)) return MusicFault::XmiNotFound;
  held_.XmiImage = LoadIntoBlock(machine_.memory, file, SizeOf(xmi, file));
  if (held_.XmiImage.IsNil()) return MusicFault::NoMemory;
  return IsXmiForm(machine_.memory.BlockFrom(held_.XmiImage)) ? MusicFault::None : MusicFault::NotXmi;
}

MusicFault XmiEngine::BringUpDevice() {
  kit_->StartInterface();
  held_.DriverHandle = kit_->RegisterDriverImage(held_.DriverImage);
  if (held_.DriverHandle == kNoHandle) return MusicFault::NoDevice;
  auto settings = DriverDescription::Read(machine_.memory, kit_->QueryDriverDescription(held_.DriverHandle));
  settings.DefaultIoPort = options.PortFor(settings.DefaultIoPort);
  if (!kit_->DetectDevice(held_.DriverHandle, settings)) return MusicFault::NoDevice;

  SequenceReady = true;
  PlayTimeFactor = kPlayTimeFactorWhileLoaded;
  kit_->InitDevice(held_.DriverHandle, settings);
  if (!AllocateMusicBlock(kit_->QueryStateTableSize(held_.DriverHandle), held_.StateTable)) {
    return MusicFault::NoMemory;
  }
  if (const uint16_t cache_size = kit_->QueryTimbreCacheSize(held_.DriverHandle); cache_size > 0) {
    if (!AllocateMusicBlock(cache_size, held_.TimbreCache)) return MusicFault::NoMemory;
    kit_->SetTimbreCache(held_.DriverHandle, held_.TimbreCache, cache_size);
  }
  return MusicFault::None;
}

MusicFault XmiEngine::RegisterSequence(uint16_t number) {
  held_.SequenceHandle = kit_->RegisterSequence(held_.DriverHandle, held_.XmiImage, number, held_.StateTable);
  return held_.SequenceHandle == kNoHandle ? MusicFault::SequenceRefused : MusicFault::None;
}

MusicFault XmiEngine::ServeTimbreRequests(const MusicFilePart& bank) {
  if (NextRequest() == kNoTimbre) return MusicFault::None;
  if (!MusicFileExists(bank.file)) return MusicFault::BadBank;
  InputFile file(bank.file);
  const ByteBuffer head = file.ReadAt(bank.offset, TimbreBankEntry::kSize);
  ByteReader reader(head);
  const std::optional<TimbreBankEntry> first = TimbreBankEntry::Read(reader);
  if (!first || !SeekToSpan(file, bank.offset, first->offset)) return MusicFault::BadBank;

  return WithWorkingBlock(file, first->offset, [&](FarPointer block) {
    const TimbreDirectory directory(machine_.memory.BlockFrom(block));
    TimbreTally tally;
    MusicFault fault = MusicFault::None;
    while (!Failed(fault) && NextRequest() != kNoTimbre) {
      const std::optional<uint32_t> offset = directory.OffsetFor(NextRequest());
      fault = offset ? ServeTimbreRequest(file, uint64_t{bank.offset} + *offset, tally) : MusicFault::BadBank;
    }
    // Where the bank has other timbres that fit, the sequence plays with those that it finds.
    const bool is_silent =
        tally.NoneFits() && IsSilentWith(tally) && !HoldsATimbreThatFits(file, bank, directory);
    return !Failed(fault) && is_silent ? MusicFault::BadBank : fault;
  });
}

// A device with no timbres of its own plays nothing but what it could take from the bank.
bool XmiEngine::IsSilentWith(const TimbreTally& tally) const {
  return !tally.AnyFits() && !kit_->HasOwnTimbres(held_.DriverHandle);
}

bool XmiEngine::HoldsATimbreThatFits(InputFile& file, const MusicFilePart& bank,
                                     const TimbreDirectory& directory) {
  return std::ranges::any_of(directory.Entries(), [&](const TimbreBankEntry& entry) {
    const uint64_t position = uint64_t{bank.offset} + entry.offset;
    const uint16_t length = TimbreBlock::StatedLength(file.ReadAt(position, TimbreBlock::kLengthSize));
    return kit_->Fits(held_.DriverHandle, file.ReadAt(position, length));
  });
}

MusicFault XmiEngine::ServeTimbreRequest(InputFile& bank, uint64_t record_position, TimbreTally& tally) {
  const uint16_t length = TimbreBlock::StatedLength(bank.ReadAt(record_position, TimbreBlock::kLengthSize));
  if (length < TimbreBlock::kLengthSize || !SeekToSpan(bank, record_position, length)) {
    return MusicFault::BadBank;
  }
  return WithWorkingBlock(bank, length, [&](FarPointer record) {
    const TimbreNumber request = NextRequest();
    tally.Count(kit_->InstallTimbre(held_.DriverHandle, HighByte(request), LowByte(request), record));
    return MusicFault::None;
  });
}

// Installs every timbre of the bank, of a damaged one what is there. The sequence is registered while the
// bank is still held, so that what it asks for and the bank lacks gets the stand-in, as in the other loader.
MusicFault XmiEngine::RegisterWithWholeBank(const MusicFilePart& bank, uint16_t number) {
  TimbreTally tally;
  if (!MusicFileExists(bank.file)) {
    const MusicFault fault = RegisterSequence(number);
    return Failed(fault) ? fault : JudgeWholeBank(MusicFault::BadBank, tally);
  }
  InputFile file(bank.file);
  file.Seek(bank.offset);
  return WithWorkingBlock(file, SizeOf(bank, file), [&](FarPointer block) {
    const TimbreDirectory directory(machine_.memory.BlockFrom(block));
    const bool is_whole = InstallWholeBank(block, directory, tally);
    if (const MusicFault fault = RegisterSequence(number); Failed(fault)) return fault;
    InstallStandIns(block, directory, tally);
    return JudgeWholeBank(is_whole ? MusicFault::None : MusicFault::BadBank, tally);
  });
}

// Tells whether every entry's record lies inside the bank.
bool XmiEngine::InstallWholeBank(FarPointer bank, const TimbreDirectory& directory, TimbreTally& tally) {
  const Bytes image = machine_.memory.BlockFrom(bank);
  bool is_whole = directory.HasEndMark();
  for (const TimbreBankEntry& entry : directory.Entries()) {
    if (TimbreBlock::At(image, entry.offset)) {
      tally.Count(kit_->InstallTimbre(held_.DriverHandle, entry.bank, entry.patch, bank + entry.offset));
    } else {
      is_whole = false;
    }
  }
  return is_whole;
}

// A timbre that the bank holds but could not give was cut off, and the load fails for it in any case.
void XmiEngine::InstallStandIns(FarPointer bank, const TimbreDirectory& directory, TimbreTally& tally) {
  const std::optional<uint32_t> stand_in = directory.StandIn();
  if (!stand_in || !TimbreBlock::At(machine_.memory.BlockFrom(bank), *stand_in)) return;
  for (TimbreNumber request = NextRequest(); request != kNoTimbre && !directory.Holds(request);
       request = NextRequest()) {
    tally.Count(
        kit_->InstallTimbre(held_.DriverHandle, HighByte(request), LowByte(request), bank + *stand_in));
  }
}

MusicFault XmiEngine::JudgeWholeBank(MusicFault of_bank, const TimbreTally& tally) {
  const bool misses_a_timbre = NextRequest() != kNoTimbre;
  if ((tally.WasNeeded() || misses_a_timbre) && IsSilentWith(tally)) return MusicFault::BadBank;
  // A bank that is cut off matters only to a sequence that misses a timbre.
  return misses_a_timbre ? of_bank : MusicFault::None;
}

// Holds the next `size` bytes of the file in a DOS block while `use` runs.
MusicFault XmiEngine::WithWorkingBlock(InputFile& file, uint64_t size,
                                       const std::function<MusicFault(FarPointer)>& use) {
  FarPointer block = LoadIntoBlock(machine_.memory, file, size);
  if (block.IsNil()) return MusicFault::NoMemory;
  const MusicFault fault = use(block);
  return ReleaseMusicBlock(block) ? fault : MusicFault::BadBlock;
}
