/*
 * Checks which of three sample formats a file is taken for, or that it counts as raw. Small
 * builders make the heads byte by byte, Describe turns a detection into one line of name, rate and
 * data offset, and the tables compare those lines. The VOC detector is a parameter, so the same
 * VOC files run through three of them.
 */
#include "platform/dos/text.h"
#include "speaker_players/sample_detection.h"
#include "tests/support/wav_fixtures.h"

namespace {

ByteBuffer VocHead(uint16_t first_block = 26) {
  ByteBuffer head = ByteWriter().Text("Creative Voice File\x1A").Le16(first_block).Le32(0x1129010A).Done();
  head.resize(first_block);
  return head;
}

// Type 1, a 24-bit length of 2, the time constant and a codec byte, with no samples behind.
// Constant 165 stands for 1000000 / (256 - 165) = 10989 Hz.
ByteBuffer SoundBlock(uint8_t time_constant) { return {1, 2, 0, 0, time_constant, 0}; }

ByteBuffer Cut(ByteBuffer file, size_t size) {
  file.resize(size);
  return file;
}

// Needs at least one byte, since 0 - 1 would wrap to a huge size.
ByteBuffer Cut(ByteBuffer file) { return Cut(file, file.size() - 1); }

std::string Describe(const ByteBuffer& file, VocDetector detect_voc) {
  const auto format = DetectSampleFormat(file, detect_voc);
  return format ? Concat(format->name, ' ', format->sample_rate, ' ', format->data_start) : "raw";
}

}  // namespace

TEST(DetectSampleFormat, KnowsAWavByItsMagicAndAnSndByItsWholeHeader) {
  // The rate bytes 0x22, 0x56 are 0x5622 = 22050. A WAV cut at 26 bytes keeps half its rate field,
  // so 0x12345 reads as 0x2345 = 9029.
  const ByteBuffer snd = {0, 0, 0x22, 0x56, 0, 0, 0, 0};
  const std::pair<ByteBuffer, std::string> cases[] = {{Wav({}, 8000), "WAV 8000 44"},
                                                      {Wav({1, 2, 3, 4}, 96000, 16, 2), "WAV 96000 44"},
                                                      {Cut(Wav({})), "WAV 8000 44"},
                                                      {Cut(Wav({}, 0x12345), 28), "WAV 74565 44"},
                                                      {Cut(Wav({}, 0x12345), 26), "WAV 9029 44"},
                                                      {Cut(Wav({}), 12), "WAV 0 44"},
                                                      {Cut(Wav({}), 11), "raw"},
                                                      {snd, "SND 22050 8"},
                                                      {Cut(snd), "raw"},
                                                      {Cut(snd) + ByteBuffer{1}, "raw"},
                                                      {{}, "raw"}};
  for (const auto& [file, format] : cases) EXPECT_EQ(Describe(file, DetectVocByFirstBlock), format);
}

TEST(DetectSampleFormat, EachVersionReadsAVocInItsOwnWay) {
  const ByteBuffer extended = {8, 4, 0, 0, 0, 0xE9, 0, 0};
  const ByteBuffer silence = {3, 3, 0, 0, 131, 0, 165};
  ByteBuffer short_signature = VocHead() + SoundBlock(165);
  short_signature[5] = 'x';
  // Offsets add up head, earlier blocks and the sound block's 6 bytes: 26 + 8 + 6 = 40. For a head
  // of 0x120 bytes the oldest gives 38, the low byte 0x20 plus 6.
  const struct {
    ByteBuffer file;
    std::string newest, middle, oldest;
  } cases[] = {{VocHead() + SoundBlock(165), "VOC 10989 32", "VOC 10989 32", "VOC 8351 32"},
               {VocHead() + extended + SoundBlock(131), "VOC 8000 40", "raw", "VOC 6543 32"},
               {VocHead() + silence, "raw", "raw", "VOC 6928 32"},
               {VocHead(0x120) + SoundBlock(131), "VOC 8000 294", "raw", "VOC 6543 38"},
               {short_signature, "raw", "VOC 10989 32", "VOC 8351 32"},
               {Cut(VocHead() + SoundBlock(165)), "raw", "raw", "raw"},
               {Cut(VocHead() + extended + SoundBlock(131)), "raw", "raw", "VOC 6543 32"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    EXPECT_EQ(Describe(row.file, DetectVocByFirstBlock), row.newest);
    EXPECT_EQ(Describe(row.file, DetectVocBySoundBlock), row.middle);
    EXPECT_EQ(Describe(row.file, DetectVocBySignature), row.oldest);
  }
}
