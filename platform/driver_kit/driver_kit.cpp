/*
 * Runs a sequence on a driver chosen by the device named in an image. A caller registers the
 * image, initializes the device, registers a sequence, supplies the timbres that
 * `NextTimbreRequest` names and then starts it. From then on the service timer drives the
 * interpreter, which was built on the driver. Both objects exist only between registering and
 * releasing, so the methods test their handles with `Holds` before they touch either. Calls that
 * start, stop or fade the music keep interrupts off while they work on the interpreter.
 */
#include "platform/driver_kit/driver_kit.h"

#include "platform/driver_kit/awe32_driver.h"
#include "platform/driver_kit/fm_driver.h"
#include "platform/driver_kit/mt32_driver.h"

namespace {

// The interface block begins with the entry of the timer's handler.
constexpr uint32_t kDescriptionOffset = 0x10;

// Below this lie the chips of the motherboard, which a probe would upset.
constexpr uint16_t kFirstCardPort = 0x100;
constexpr uint16_t kLastCardPort = 0x3FF;

// A bank's record is a 16-bit length that counts itself, and the data.
Bytes TimbreData(Bytes record) {
  // A length of 6 stands for the two bytes of the length itself and four of data; the outer slice
  // leaves those four.
  return Slice(Slice(record, 0, ByteReader(record).Le16()), sizeof(uint16_t));
}

}  // namespace

DriverKit::DriverKit(Machine& machine, FarPointer block)
    : machine_(machine),
      description_(block + kDescriptionOffset),
      wavetable_(machine.Install<Synthesizer>()),
      timer_(machine, block, [this] {
        // The timer runs from `InitDevice` on, which may be before a sequence is registered and
        // also lasts beyond its release. Such ticks do nothing.
        if (interpreter_) interpreter_->Tick();
      }) {}

// Clears what an earlier session may have left; with no driver registered, the call has no effect.
void DriverKit::StartInterface() { ReleaseDriver(kOnlyHandle); }

void DriverKit::StopInterface() {
  StopSequence(kOnlyHandle, kOnlyHandle);
  timer_.Stop();
}

KitHandle DriverKit::RegisterDriverImage(FarPointer image) {
  const std::optional<MusicDevice> device = DeviceOfImage(machine_.memory.BlockFrom(image));
  // A second image is refused until the first driver is released, so the handle that is out stays
  // valid for its own driver.
  if (driver_ || !device) return kNoHandle;
  driver_ = MakeDriver(*device);
  // The defaults go into the kit's DOS block, at 10h + 0Ch = 1Ch from its start, where a caller
  // finds them through `QueryDriverDescription`.
  DriverDescription::Of(*device).Write(machine_.memory, description_);
  return kOnlyHandle;
}

std::unique_ptr<MusicDriver> DriverKit::MakeDriver(MusicDevice device) {
  switch (device) {
    case MusicDevice::Mt32: return std::make_unique<Mt32Driver>(machine_);
    case MusicDevice::Awe32: return std::make_unique<Awe32Driver>(wavetable_);
    default: return std::make_unique<FmMusicDriver>(machine_);
  }
}

void DriverKit::ReleaseDriver(KitHandle driver) {
  if (!Holds(driver)) return;
  // The interpreter goes first because it was built on the driver. `installed_` is emptied because
  // a new driver has been given no timbres yet.
  interpreter_.reset();
  driver_.reset();
  installed_.clear();
}

FarPointer DriverKit::QueryDriverDescription(KitHandle driver) const {
  return Holds(driver) ? description_ : FarPointer();
}

bool DriverKit::DetectDevice(KitHandle driver, const DriverDescription& settings) {
  const uint16_t port = settings.DefaultIoPort;
  // The range is checked before the probe, so that a port left at `kUnused`, FFFFh, is refused
  // without any access to it.
  return Holds(driver) && port >= kFirstCardPort && port <= kLastCardPort && driver_->Detect(port);
}

void DriverKit::InitDevice(KitHandle driver, const DriverDescription& settings) {
  if (!Holds(driver)) return;
  driver_->Init(settings.DefaultIoPort);
  timer_.Start();
}

uint16_t DriverKit::QueryStateTableSize(KitHandle driver) const {
  return Holds(driver) ? XmiInterpreter::kStateTableSize : 0;
}

uint16_t DriverKit::QueryTimbreCacheSize(KitHandle driver) const {
  return Holds(driver) ? driver_->CacheSize() : 0;
}

void DriverKit::SetTimbreCache(KitHandle driver, FarPointer cache, uint16_t size) {
  if (Holds(driver)) driver_->SetCache(Slice(machine_.memory.BlockFrom(cache), 0, size));
}

KitHandle DriverKit::RegisterSequence(KitHandle driver, FarPointer image, uint16_t number,
                                      FarPointer state_table) {
  const MutableBytes state = machine_.memory.BlockFrom(state_table);
  // Nothing is stored until all checks have passed, so a refused call leaves the kit as it was.
  // The state table has to fit into what remains of its block.
  if (!Holds(driver) || interpreter_ || state.size() < XmiInterpreter::kStateTableSize) return kNoHandle;
  std::optional<XmiScore> score = XmiScore::Find(machine_.memory.BlockFrom(image), number);
  if (!score) return kNoHandle;
  interpreter_ = std::make_unique<XmiInterpreter>(*driver_, score->events, state);
  timbres_ = std::move(score->timbres);
  next_request_ = 0;
  return kOnlyHandle;
}

TimbreNumber DriverKit::NextTimbreRequest(KitHandle driver, KitHandle sequence) {
  if (!Holds(driver, sequence)) return kNoTimbre;
  for (; next_request_ < timbres_.size(); ++next_request_) {
    const TimbreNumber number = timbres_[next_request_];
    // The index stays on the number that is returned, so the same one comes back until
    // `InstallTimbre` has recorded it. Of the requests 5, 5 and 9, installing 5 settles the first
    // two, and 9 is next.
    if (number != kNoTimbre && driver_->TakesFromBank(number) && !installed_.contains(number)) return number;
  }
  return kNoTimbre;
}

TimbreFit DriverKit::InstallTimbre(KitHandle driver, uint8_t bank, uint8_t patch, FarPointer record) {
  const TimbreNumber number = MakeWord(patch, bank);
  // The tests run from left to right, so a number is recorded only if the driver takes it from a
  // bank. That happens before the driver sees the data, so an unusable record cannot make a loop
  // over `NextTimbreRequest` endless.
  if (!Holds(driver) || !driver_->TakesFromBank(number) || !installed_.insert(number).second) {
    return TimbreFit::NotNeeded;
  }
  return driver_->Install(number, TimbreData(machine_.memory.BlockFrom(record))) ? TimbreFit::Taken
                                                                                 : TimbreFit::Unusable;
}

bool DriverKit::Fits(KitHandle driver, Bytes record) const {
  return Holds(driver) && driver_->Fits(TimbreData(record));
}

void DriverKit::StartSequence(KitHandle driver, KitHandle sequence) {
  if (!Holds(driver, sequence)) return;
  StopSequence(driver, sequence);
  driver_->BeginSequence(timbres_);
  // `StopSequence` had a guard of its own, which has ended by now. `BeginSequence` therefore runs
  // outside both, and this one covers just the start.
  const InterruptsDisabled disabled(machine_.processor);
  interpreter_->Start();
}

// Time passes while a driver talks to its device, and the service must not break in on that.
void DriverKit::StopSequence(KitHandle driver, KitHandle sequence) {
  const InterruptsDisabled disabled(machine_.processor);
  if (Holds(driver, sequence)) interpreter_->Stop();
}

SequenceStatus DriverKit::QuerySequenceStatus(KitHandle driver, KitHandle sequence) const {
  // With no such sequence the answer is `Stopped`, so a loop that waits for the end of the music
  // finishes after a release too.
  return Holds(driver, sequence) ? interpreter_->Status() : SequenceStatus::Stopped;
}

uint16_t DriverKit::QueryRelativeVolume(KitHandle driver, KitHandle sequence) const {
  return Holds(driver, sequence) ? interpreter_->Volume() : kFullVolume;
}

void DriverKit::SetRelativeVolume(KitHandle driver, KitHandle sequence, uint16_t percent,
                                  uint16_t milliseconds) {
  const InterruptsDisabled disabled(machine_.processor);
  // Milliseconds become service ticks, rounded down; a time shorter than one tick gives 0.
  if (Holds(driver, sequence)) interpreter_->SetVolume(percent, milliseconds * ServiceTimer::kRate / 1000);
}
