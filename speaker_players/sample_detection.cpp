/*
 * Tells WAV, SND and VOC files from raw data, and finds their rate and the offset of the first
 * sample. DetectSampleFormat tries the WAV and SND heads, then leaves the file to the VOC detector
 * it was handed. The VOC detectors differ in how they find the sound block and turn its time
 * constant into a rate.
 */
#include "speaker_players/sample_detection.h"

#include <cmath>

#include "common/snd_format.h"
#include "common/voc_format.h"
#include "common/wav_format.h"

namespace {

constexpr std::string_view kShortVocSignature = kVocSignature.substr(0, 5);
constexpr uint32_t kVocExtendedBlockSize = VocBlockHeader::kSize + 4;

VocBlockType BlockTypeAt(Bytes file, uint32_t block) {
  ByteReader reader(file, block);
  return VocBlockHeader::Read(reader).type;
}

// Nothing when the file ends inside the head of that sound block.
std::optional<uint8_t> TimeConstantAt(Bytes file, uint32_t block) {
  if (file.size() < block + kVocSoundHeadSize) return std::nullopt;
  return file[block + VocBlockHeader::kSize];
}

// A constant of 0 gives 1 + 6542 = 6543 Hz. From 242 on the result exceeds 65535, which
// CheckedCount refuses.
uint32_t EstimateRate(uint8_t time_constant) {
  return std::lround(std::exp(time_constant / 21.999) + 6542.0);
}

std::optional<DetectedFormat> DetectVocAtFixedPlace(Bytes file, uint32_t (*rate_of)(uint8_t time_constant)) {
  // The rate comes from the block right behind the header, the data start from the low byte of the
  // header's own offset. This size test also ensures that Parse below gets a whole header.
  const auto time_constant = TimeConstantAt(file, VocFileHeader::kSize);
  if (!HasTag(file, 0, kShortVocSignature) || !time_constant) return std::nullopt;
  const uint32_t block = LowByte(VocFileHeader::Parse(file).first_block);
  return DetectedFormat{"VOC", rate_of(*time_constant), block + kVocSoundHeadSize};
}

}  // namespace

std::optional<DetectedFormat> DetectVocByFirstBlock(Bytes file) {
  if (!HasTag(file, 0, kVocSignature) || file.size() < VocFileHeader::kSize) return std::nullopt;
  uint32_t block = VocFileHeader::Parse(file).first_block;
  const VocBlockType type = BlockTypeAt(file, block);
  if (type != VocBlockType::Sound && type != VocBlockType::Extended) return std::nullopt;
  // The rate is then taken from the block behind the extended one.
  if (type == VocBlockType::Extended) block += kVocExtendedBlockSize;
  const auto time_constant = TimeConstantAt(file, block);
  if (!time_constant) return std::nullopt;
  return DetectedFormat{"VOC", TimeConstantToRate(*time_constant), block + kVocSoundHeadSize};
}

std::optional<DetectedFormat> DetectVocBySoundBlock(Bytes file) {
  if (BlockTypeAt(file, VocFileHeader::kSize) != VocBlockType::Sound) return std::nullopt;
  return DetectVocAtFixedPlace(file, TimeConstantToRate);
}

std::optional<DetectedFormat> DetectVocBySignature(Bytes file) {
  return DetectVocAtFixedPlace(file, EstimateRate);
}

std::optional<DetectedFormat> DetectSampleFormat(Bytes file, VocDetector detect_voc) {
  // The head is read apart from the samples, into 44 bytes of its own: what a short file lacks of it is zero.
  if (IsRiffWave(file)) {
    const WavFormatChunk format = RiffWaveHeader::Parse(file).format;
    return DetectedFormat{"WAV", format.sample_rate, RiffWaveHeader::kSize, format};
  }
  if (const auto header = SndHeader::Parse(file)) {
    return DetectedFormat{"SND", header->sample_rate, SndHeader::kSize};
  }
  // The detector must not be null; PlayImage checks that before it calls.
  return detect_voc(file);
}
