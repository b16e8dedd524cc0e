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
  MusicActive = options.device.MusicDeviceIndex != MusicDeviceChoice::kNoMusic && InstallMusicInterface();
  if (WantsVersionLines(parameters)) WriteLine(kXmiEngineVersion);
}

bool XmiEngine::InstallMusicInterface() {
  if (!AllocateMusicBlock(DriverKit::kInterfaceSize, interface_block_))
    return Fail(MusicFault::NoMemoryForDriver);
  kit_ = std::make_unique<DriverKit>(machine_, interface_block_);
  return true;
}

void XmiEngine::MusicExitHandler() {
  UnloadDriver();
  kit_.reset();
  ReleaseMusicBlock(interface_block_);
  MusicActive = false;
}

bool XmiEngine::LoadDriverImage(FarPointer image, uint16_t size) {
  MusicError = MusicFault::None;
  if (!MusicActive) return true;
  if (DriverLoaded) return false;
  if (AllocateMusicBlock(size, driver_image_)) {
    machine_.memory.WriteBytes(driver_image_, machine_.memory.At(image, size));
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
  if (image_size > kLargestDriver) return Fail(MusicFault::BadDriver);
  driver_image_ = LoadIntoBlock(machine_.memory, file, image_size);
  return AcceptDriverImage();
}

bool XmiEngine::AcceptDriverImage() {
  if (driver_image_.IsNil()) return Fail(MusicFault::NoMemoryForDriver);
  DriverLoaded = IsDriverImage(machine_.memory.BlockFrom(driver_image_));
  if (DriverLoaded) return true;
  ReleaseMusicBlock(driver_image_);
  return Fail(MusicFault::BadDriver);
}

bool XmiEngine::UnloadDriver() {
  if (SequenceReady) ReleaseXmi();
  MusicError = MusicFault::None;
  if (!MusicActive) return true;
  if (!DriverLoaded || !ReleaseMusicBlock(driver_image_)) return false;
  DriverLoaded = false;
  return true;
}

// Sets the error for an operation on the sequence: `otherwise` where the sequence is all that is missing.
bool XmiEngine::HasSequence(MusicFault otherwise) {
  MusicError = MusicFault::None;
  if (!MusicActive) return false;
  if (!DriverLoaded) return Fail(MusicFault::NoDriver);
  return SequenceReady || Fail(otherwise);
}

bool XmiEngine::StartMusic() {
  if (HasSequence(MusicFault::CannotStart)) kit_->StartSequence(driver_handle_, sequence_handle_);
  return MusicError != MusicFault::CannotStart;
}

bool XmiEngine::StopMusic() {
  if (HasSequence(MusicFault::CannotStop)) kit_->StopSequence(driver_handle_, sequence_handle_);
  return MusicError != MusicFault::CannotStop;
}

SequenceStatus XmiEngine::GetXmiStatus() {
  return HasSequence() ? kit_->QuerySequenceStatus(driver_handle_, sequence_handle_)
                       : SequenceStatus::Stopped;
}

uint16_t XmiEngine::GetXmiVolume() {
  return HasSequence() ? kit_->QueryRelativeVolume(driver_handle_, sequence_handle_) : kFullVolume;
}

void XmiEngine::SetXmiVolume(uint16_t percent) {
  if (HasSequence()) kit_->SetRelativeVolume(driver_handle_, sequence_handle_, percent, /*milliseconds=*/0);
}

bool XmiEngine::ReleaseXmi() {
  if (!HasSequence()) return true;
  SequenceReady = false;
  kit_->StopSequence(driver_handle_, std::exchange(sequence_handle_, kNoHandle));
  kit_->ReleaseDriver(driver_handle_);
  kit_->StopInterface();
  for (FarPointer* const block : {&timbre_cache_, &state_table_, &xmi_image_}) {
    if (!ReleaseMusicBlock(*block)) return false;
  }
  PlayTimeFactor = 1;
  return true;
}

void XmiEngine::ShowMusicError() const { Write(MusicErrorText(MusicError)); }

bool XmiEngine::AllocateMusicBlock(uint32_t size, FarPointer& block) {
  block = DosAllocate(machine_.memory, size);
  return !block.IsNil();
}

bool XmiEngine::ReleaseMusicBlock(FarPointer& block) {
  MusicError = MusicFault::None;
  if (!block.IsNil() && !DosRelease(machine_.memory, block)) return Fail(MusicFault::BadBlock);
  block = {};
  return true;
}

bool XmiEngine::Fail(MusicFault error) {
  MusicError = error;
  return false;
}
