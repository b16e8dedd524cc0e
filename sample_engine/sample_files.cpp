// The engine's operations on files and DOS blocks.
#include "common/dos_blocks.h"
#include "common/wav_reduction.h"
#include "sample_engine/sample_engine.h"

namespace {

// An image made of a WAV: the file header, one sound block, the terminator.
constexpr uint32_t kSamplesOffset = VocFileHeader::kSize + kVocSoundHeadSize;
// The 1 is the terminator's single byte. The sum is 64 bits wide, so that a data length near 4 GB
// does not wrap to a small block.
constexpr uint64_t ImageSize(uint64_t samples) { return kSamplesOffset + samples + 1; }

// Writes the headers and the terminator around samples that are already in place at
// kSamplesOffset. The block must hold ImageSize(samples) bytes, as the terminator goes directly
// after the last sample.
void WrapAsVoc(DosMemory& memory, VocImage image, uint32_t samples, const WavFormatChunk& format) {
  const VocPacking packing =
      format.format_tag == WavFormatChunk::kAdpcm ? VocPacking::Adpcm4 : VocPacking::Pcm8;
  memory.WriteBytes(image, VocFileHeader().Encode());
  memory.WriteBytes(image + VocFileHeader::kSize,
                    EncodeVocSoundHead(samples, RateToTimeConstant(format.sample_rate), packing));
  memory.WriteBytes(image + kSamplesOffset + samples, VocBlockHeader{VocBlockType::Terminator}.Encode());
}

bool SoundFileExists(const Path& file) { return CanOpen(file); }

}  // namespace

std::optional<VocImage> SampleEngine::LoadVocPart(const Path& file, uint32_t start, uint32_t size) {
  auto input = OpenAt(file, start);
  if (!input) return std::nullopt;
  const VocImage image = LoadIntoBlock(machine_.memory, *input, size > 0 ? size : input->Size());
  if (image.IsNil()) return Fail(SoundFault::NoMemory);
  if (!HasTag(machine_.memory.BlockFrom(image), 0, kVocSignature.substr(0, 2))) {
    return Fail(SoundFault::NotVoc, {image});
  }
  SoundError = SoundFault::None;
  return image;
}

// Reads the WAV data straight to where the image's samples belong, reduces it there, and then
// writes the VOC parts around it. The block is thus first allocated for the unreduced data and
// shrunk at the end.
std::optional<VocImage> SampleEngine::LoadWavAsVoc(const Path& file, uint32_t start) {
  auto input = OpenAt(file, start);
  if (!input) return std::nullopt;
  const auto header = FindSamples(*input, start);
  if (!header) return std::nullopt;
  const VocImage image = AllocateSoundBlock(ImageSize(header->data_length));
  if (image.IsNil()) return Fail(SoundFault::NoMemory);

  const MutableBytes samples = machine_.memory.At(image + kSamplesOffset, header->data_length);
  if (FailureOf([&] { input->Read(samples); })) return Fail(SoundFault::WavConversion, {image});
  // 16-bit stereo has 4 bytes to a sample, so 4000 bytes come out as 1000.
  const size_t reduced = ReduceTo8BitMono(samples, header->format).size();
  WrapAsVoc(machine_.memory, image, reduced, header->format);
  ResizeSoundBlock(image, ImageSize(reduced));
  // Replaces whatever the resize left: an image in a block that did not shrink is still usable.
  SoundError = SoundFault::None;
  return image;
}

bool SampleEngine::PlayWavFromDisk(const Path& file, uint32_t start, uint16_t size_a, uint16_t size_b) {
  if (!SoundActive) return false;
  auto input = OpenAt(file, start);
  const auto header = input ? FindSamples(*input, start) : std::nullopt;
  if (!input || !header) return false;
  const std::array<FarPointer, 2> blocks = {AllocateSoundBlock(size_a), AllocateSoundBlock(size_b)};
  if (blocks[0].IsNil() || blocks[1].IsNil()) {
    Fail(SoundFault::NoMemory, {blocks[0], blocks[1]});
    return false;
  }
  // NextStep prefers an image, and would not reach the stream while one is set.
  image_.reset();
  stream_.emplace(machine_.memory, std::move(*input), *header, blocks);
  // Cleared before the start, so that what the return statement sees comes from the start itself.
  SoundError = SoundFault::None;
  StartOutput(Speaker::SwitchOn);
  return SoundError == SoundFault::None;
}

bool SampleEngine::CloseWavStream() {
  if (!SoundActive || !stream_) return false;
  // Copied out first, since the stream goes away before its blocks are released.
  const std::array<FarPointer, 2> blocks = stream_->Blocks();
  stream_.reset();
  return ReleaseSoundBlock(blocks[0]) && ReleaseSoundBlock(blocks[1]);
}

std::optional<InputFile> SampleEngine::OpenAt(const Path& file, uint32_t start) {
  if (!SoundFileExists(file)) return Fail(SoundFault::FileNotFound);
  InputFile input(file);
  if (!input.Seek(start)) return Fail(SoundFault::StartNotFound);
  return input;
}

std::optional<RiffWaveHeader> SampleEngine::FindSamples(InputFile& input, uint32_t start) {
  const auto header = SeekWavSamples(input, start);
  // A sample rate that has no time constant for the card is reported as no WAV.
  if (!header || !HasTimeConstant(header->format.sample_rate)) return Fail(SoundFault::NotWav);
  return header;
}

FarPointer SampleEngine::AllocateSoundBlock(uint64_t size) { return DosAllocate(machine_.memory, size); }

bool SampleEngine::ResizeSoundBlock(FarPointer block, uint32_t size) {
  SoundError = machine_.memory.Resize(block, size) ? SoundFault::None : SoundFault::BadBlock;
  return SoundError == SoundFault::None;
}

bool SampleEngine::ReleaseSoundBlock(FarPointer block) {
  SoundError = DosRelease(machine_.memory, block) ? SoundFault::None : SoundFault::BadBlock;
  return SoundError == SoundFault::None;
}

// Releases first and sets the error last, because each release writes its own result to
// SoundError. The return value lets a caller with an optional result fail in one statement.
std::nullopt_t SampleEngine::Fail(SoundFault error, std::initializer_list<FarPointer> blocks_to_release) {
  for (const FarPointer block : blocks_to_release) ReleaseSoundBlock(block);
  SoundError = error;
  return std::nullopt;
}
