/*
 * Lays out the driver's image in its DOS block and writes the status byte for callers. The
 * constructor works through the variables of the class, which need memory_ and segment_ to be set
 * already, hence those two are declared first.
 */
#include "cmf/driver/fm_segment.h"

#include "cmf/driver/fm_tables.h"
#include "platform/devices/sound_blaster.h"

namespace {

constexpr uint16_t kVersion = 0x0115;

// A command tail without options.
constexpr uint16_t kOptionAreaOffset = 0x0080;
constexpr std::string_view kNoOptions = "     \r";

constexpr std::string_view kSupportedCards = "Sound Blaster und kompatible Karten mit OPL2";

}  // namespace

FmSegment::FmSegment(DosMemory& memory, FarPointer block) : memory_(memory), segment_(block.segment) {
  const auto put_text = [&](uint16_t offset, std::string_view text) {
    memory.WriteBytes(At(offset), ByteWriter().Text(text).Done());
  };
  put_text(kOptionAreaOffset, kNoOptions);
  put_text(kFmSignatureOffset, kFmSignature);
  put_text(kFmResidentSize, kSupportedCards);
  CardTextOffset.Set(kFmResidentSize);
  // Port and vector are provisional: the installation replaces them with the port from BLASTER and
  // the vector that it finds free.
  FmIoPort.Set(SoundBlasterJumpers().port);
  FmApiVector.Set(kFirstFmVector);
  FmVersion.Set(kVersion);
  for (size_t number = 0; number < kFmDefaultBank.size(); ++number) {
    memory.WriteBytes(FmDefaultBank + number * CmfInstrument::kSize, kFmDefaultBank[number]);
  }
}

void FmSegment::WriteStatus(uint8_t status) {
  const FarPointer address = FmStatusAddress.Get();
  if (!address.IsNil()) memory_.Byte(address) = status;
}
