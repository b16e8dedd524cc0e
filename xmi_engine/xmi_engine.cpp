/*
 * Holds the part of the engine that brings up the driver kit, loads and unloads driver images, and
 * controls a sequence that is already loaded. The order is interface, driver, sequence, and
 * teardown runs backwards through it. MusicActive, DriverLoaded and SequenceReady record how far
 * that has got, and most operations check them before touching the kit. Results go into
 * MusicError, which most operations clear first.
 */
#include "xmi_engine/xmi_engine.h"

#include "common/dos_blocks.h"
#include "common/processor_check.h"
#include "platform/dos/console.h"

namespace {

constexpr std::string_view kDefaultDriverFile = "midi.drv";
// A driver lives in one segment.
constexpr uint64_t kLargestDriver = UINT16_MAX;

}  // namespace

XmiEngine::XmiEngine(Machine& machine, const Parameters& parameters) : machine_(machine) {
  MusicUnitInit(parameters);
}

void XmiEngine::MusicUnitInit(const Parameters& parameters) {
  options = MusicOptions::Read(parameters);
  // The device test comes first, so no interface block is allocated when music is switched off. A
  // failed allocation also leaves music inactive, with the reason in MusicError.
  MusicActive = options.device.MusicDeviceIndex != MusicDeviceChoice::kNoMusic && InstallMusicInterface();
  if (WantsVersionLines(parameters)) WriteLine(kXmiEngineVersion);
}

bool XmiEngine::InstallMusicInterface() {
  if (!AllocateMusicBlock(DriverKit::kInterfaceSize, held_.InterfaceBlock)) {
    return Fail(MusicFault::NoMemoryForDriver);
  }
  kit_ = std::make_unique<DriverKit>(machine_, held_.InterfaceBlock);
  return true;
}

// UnloadDriver may still stop a sequence through the kit, so the kit goes after it. The interface
// block that the kit was built on is freed last.
void XmiEngine::MusicExitHandler() {
  UnloadDriver();
  kit_.reset();
  ReleaseMusicBlock(held_.InterfaceBlock);
  MusicActive = false;
}

bool XmiEngine::LoadDriverImage(FarPointer image, uint16_t size) {
  MusicError = MusicFault::None;
  if (!MusicActive) return true;
  if (DriverLoaded) return false;
  // A failed allocation leaves the block nil, which AcceptDriverImage reports as
  // NoMemoryForDriver.
  if (AllocateMusicBlock(size, held_.DriverImage)) {
    machine_.memory.WriteBytes(held_.DriverImage, machine_.memory.At(image, size));
  }
  return AcceptDriverImage();
}

bool XmiEngine::LoadDriverFile(const std::string& name, uint32_t offset, uint32_t size) {
  MusicError = MusicFault::None;
  if (!MusicActive) return true;
  if (DriverLoaded && !UnloadDriver()) return false;
  options.device.MusicDriverName = name.empty() ? kDefaultDriverFile : name;
  const Path path(options.device.MusicDriverName);
  if (!MusicFileExists(path)) return Fail(MusicFault::DriverNotFound);
  InputFile file(path);
  if (!file.Seek(offset)) return Fail(MusicFault::DriverNotFound);
  const uint64_t image_size = size > 0 ? size : file.Size();
  // An image of 65535 bytes is still accepted; one of 65536 is refused before any memory is taken.
  if (image_size > kLargestDriver) return Fail(MusicFault::BadDriver);
  held_.DriverImage = LoadIntoBlock(machine_.memory, file, image_size);
  return AcceptDriverImage();
}

bool XmiEngine::AcceptDriverImage() {
  if (held_.DriverImage.IsNil()) return Fail(MusicFault::NoMemoryForDriver);
  DriverLoaded = IsDriverImage(machine_.memory.BlockFrom(held_.DriverImage));
  if (DriverLoaded) return true;
  // Releasing the block clears MusicError, so BadDriver has to be set afterwards.
  ReleaseMusicBlock(held_.DriverImage);
  return Fail(MusicFault::BadDriver);
}

bool XmiEngine::UnloadDriver() {
  // The sequence must go while DriverLoaded is still true, because HasSequence refuses without a
  // driver and ReleaseXmi would then free nothing.
  if (SequenceReady) ReleaseXmi();
  MusicError = MusicFault::None;
  if (!MusicActive) return true;
  if (!DriverLoaded || !ReleaseMusicBlock(held_.DriverImage)) return false;
  DriverLoaded = false;
  return true;
}

// Sets the error for an operation on the sequence: `otherwise` where the sequence is all that is missing.
bool XmiEngine::HasSequence(MusicFault otherwise) {
  MusicError = MusicFault::None;
  if (!MusicActive) return false;
  if (!DriverLoaded) return Fail(MusicFault::NoDriver);
  // With the default of None, Fail still returns false but records no error, so queries quietly
  // fall back to their idle values.
  return SequenceReady || Fail(otherwise);
}

bool XmiEngine::StartMusic() {
  if (HasSequence(MusicFault::CannotStart)) kit_->StartSequence(held_.DriverHandle, held_.SequenceHandle);
  // With music inactive HasSequence leaves MusicError at None, so this returns true although
  // nothing plays. StopMusic works alike.
  return MusicError != MusicFault::CannotStart;
}

bool XmiEngine::StopMusic() {
  if (HasSequence(MusicFault::CannotStop)) kit_->StopSequence(held_.DriverHandle, held_.SequenceHandle);
  return MusicError != MusicFault::CannotStop;
}

SequenceStatus XmiEngine::GetXmiStatus() {
  return HasSequence() ? kit_->QuerySequenceStatus(held_.DriverHandle, held_.SequenceHandle)
                       : SequenceStatus::Stopped;
}

uint16_t XmiEngine::GetXmiVolume() {
  return HasSequence() ? kit_->QueryRelativeVolume(held_.DriverHandle, held_.SequenceHandle) : kFullVolume;
}

void XmiEngine::SetXmiVolume(uint16_t percent) {
  if (HasSequence()) {
    kit_->SetRelativeVolume(held_.DriverHandle, held_.SequenceHandle, percent, /*milliseconds=*/0);
  }
}

bool XmiEngine::ReleaseXmi() {
  if (!HasSequence()) return true;
  SequenceReady = false;
  // The exchange hands the old handle to the kit and leaves kNoHandle behind. The kit is shut down
  // before the loop frees the blocks that the sequence was using.
  kit_->StopSequence(held_.DriverHandle, std::exchange(held_.SequenceHandle, kNoHandle));
  kit_->ReleaseDriver(held_.DriverHandle);
  kit_->StopInterface();
  for (FarPointer* const block : {&held_.TimbreCache, &held_.StateTable, &held_.XmiImage}) {
    // Ends at the first block that cannot be freed, with BadBlock in MusicError.
    if (!ReleaseMusicBlock(*block)) return false;
  }
  PlayTimeFactor = 1;
  return true;
}

void XmiEngine::ShowMusicError() const { Write(MusicErrorText(MusicError)); }

bool XmiEngine::AllocateMusicBlock(uint32_t size, FarPointer& block) {
  // Overwrites the pointer without freeing what it held, so the block must be nil or released
  // beforehand. No error is set here; the callers choose one.
  block = DosAllocate(machine_.memory, size);
  return !block.IsNil();
}

bool XmiEngine::ReleaseMusicBlock(FarPointer& block) {
  MusicError = MusicFault::None;
  // A block that DOS will not free keeps its pointer.
  if (!block.IsNil() && !DosRelease(machine_.memory, block)) return Fail(MusicFault::BadBlock);
  block = {};
  return true;
}

// Returns false in every case, so a caller can record the fault and leave in one statement.
bool XmiEngine::Fail(MusicFault error) {
  MusicError = error;
  return false;
}
