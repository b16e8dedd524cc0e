// How the FM driver installs itself. It prints nothing: a step that fails leaves it unhooked.
#include "cmf/driver/fm_driver.h"
#include "cmf/driver/fm_probe.h"

namespace {

// The DOS function with which a driver that was started as a program ends. The test byte of a card that was
// found turns it into 31h, the one that keeps the program resident.
constexpr uint8_t kTerminateFunction = 0x4C;

constexpr uint16_t kSystemDivisor = 0xFFFF;

}  // namespace

std::unique_ptr<FmDriverImage> FmDriverImage::Load(Machine& machine) {
  const FarPointer block = machine.memory.Allocate(kFmDriverSize);
  if (block.IsNil()) return nullptr;
  auto driver = std::make_unique<FmDriverImage>(machine, block);
  driver->CallEntry();
  machine.memory.Resize(block, kFmResidentSize);
  return driver;
}

Registers FmDriverImage::CallEntry() {
  Registers registers = {.ax = segment_.Number(), .es = segment_.Number()};
  machine_.interrupts.CallFar(entry_.Address(), registers);
  return registers;
}

void FmDriverImage::EnterInstallation(Registers& registers) {
  std::optional<uint8_t> test_byte;
  if (const auto port = FmReadBlasterPort()) {
    segment_.FmIoPort.Set(*port);
    test_byte = FmInstall();
  }
  registers.ax = MakeWord(0, kTerminateFunction - test_byte.value_or(0));
  registers.dx = kFmResidentSize / kParagraphSize;
}

// On success, returns what the DSP's test register holds.
std::optional<uint8_t> FmDriverImage::FmInstall() {
  FmProbe probe(machine_, segment_);
  const bool is_already_resident = FindFmSignature(machine_).has_value();
  if (is_already_resident || !probe.FindCard() || !FmChooseApiVector()) return std::nullopt;
  const uint8_t test_byte = probe.ReadTestRegister();
  SetDefaults();
  FmHookInterrupts();
  return test_byte;
}

bool FmDriverImage::FmChooseApiVector() {
  for (uint8_t number = kFirstFmVector; number <= kLastFmVector; ++number) {
    if (!machine_.interrupts.Vector(number).IsNil()) continue;
    segment_.FmApiVector.Set(number);
    machine_.interrupts.SetVector(number, dispatcher_.Address());
    return true;
  }
  return false;
}

void FmDriverImage::SetDefaults() {
  segment_.FmSystemDivisor.Set(kSystemDivisor);
  segment_.FmCurrentDivisor.Set(kSystemDivisor);
  segment_.FmStatusAddress.Set(segment_.OwnStatusByte);
  FmChip chip(machine_, segment_);
  chip.WriteOplRegister(kOplTest, kOplWaveformEnable);
  chip.WriteOplRegister(kOplMode, 0);
  FmResetDriver();
}

void FmDriverImage::FmHookInterrupts() {
  const auto hook = [this](uint8_t number, uint8_t slot, const FarCode& handler) {
    segment_.SavedVector(slot).Set(machine_.interrupts.Vector(number));
    machine_.interrupts.SetVector(number, handler.Address());
  };
  hook(kTimerInterrupt, kFmTimerSlot, timer_handler_);
  hook(kKeyboardInterrupt, kFmKeyboardSlot, keyboard_handler_);
}
