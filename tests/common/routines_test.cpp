/*
 * Checks small routines shared by the programs: the processor check at start, switch parsing, the
 * reduction of samples to 8 bits and the walk through the chunks of a WAV. The WAV test writes
 * real files, since SeekWavSamples works on an open InputFile; the others need none.
 */
#include "common/command_line.h"
#include "common/processor_check.h"
#include "common/samples.h"
#include "common/wav_format.h"
#include "platform/dos/runtime.h"
#include "tests/support/wav_fixtures.h"

TEST(ProcessorCheck, RefusesAn8086) {
  // The output is fetched after RunProgram has returned. Fetching it also ends the capture,
  // without which the second call could not start its own.
  const auto start_on = [](Processor::Model model) {
    testing::internal::CaptureStdout();
    const int exit_code = RunProgram(
        0, nullptr, [&](const Parameters& parameters) { ProcessorCheckInit(parameters, Processor(model)); });
    return std::pair(exit_code, testing::internal::GetCapturedStdout());
  };
  EXPECT_THAT(start_on(Processor::Model::I8086),
              testing::Pair(255, "This Program only runs on 80286 or higher systems.\n"));
  EXPECT_THAT(start_on(Processor::Model::I80386), testing::Pair(0, ""));
}

TEST(FindSwitch, TakesTheFirstPrefixAndNoPath) {
  // The value is whatever follows the letter, so "/E" yields an empty string rather than nothing.
  // "/etc/a.wav" also begins with a slash and an e, but counts as a path.
  const struct {
    Words words;
    std::optional<std::string> value;
  } cases[] = {{{"x", "-eOne", "-eTwo"}, "One"}, {{"/E"}, ""}, {{"e", "--e", ""}, {}}, {{"/etc/a.wav"}, {}}};
  for (const auto& [words, value] : cases) EXPECT_EQ(FindSwitch(Parameters(words), "e"), value) << words[0];
}

TEST(To8Bit, RoundsAndNeverWraps) {
  // Halves round away from zero: 0x0080 goes up to 0x81, and 0xFF80, which is -128, goes down to
  // 0x7F. 0x7F80 would reach 0x100 and stays at 0xFF.
  const struct {
    uint16_t in;
    uint8_t out;
  } cases[] = {{0x0000, 0x80}, {0x0080, 0x81}, {0x1234, 0x92}, {0x8000, 0x00},
               {0xFF80, 0x7F}, {0x7F80, 0xFF}, {0x7FFF, 0xFF}};
  for (auto [in, out] : cases) EXPECT_EQ(To8Bit(LowByte(in), HighByte(in)), out) << std::hex << in;
}

using WavSamples = ProgramTest;

TEST_F(WavSamples, AreFoundByWalkingTheChunks) {
  const ByteBuffer samples = {1, 2, 3, 4};
  const ByteBuffer format = FormatChunk(8000);
  const ByteBuffer data = Chunk("data", samples);
  const ByteBuffer odd = Chunk("LIST", {9, 9, 9});
  // With a data length of 0 or one beyond the file, the samples run to the file's end. In the junk
  // row, 0xFFFFFFF8 plus the 8 header bytes wraps to 0 in 32 bits, which would bring the walk back
  // to the same chunk for ever.
  const struct {
    const char* what;
    ByteBuffer file;
    std::optional<ByteBuffer> samples;
  } cases[] = {
      {"a chunk behind the data", Riff(format + data + odd), samples},
      {"padded", Riff(odd + ByteBuffer{0} + format + odd + ByteBuffer{0} + data), samples},
      {"not padded", Riff(odd + format + odd + data), samples},
      {"length 0", Riff(format + Chunk("data", samples, 0)), samples},
      {"length beyond the file", Riff(format + Chunk("data", samples, 0xFFFFFFFF)), samples},
      {"a length that would lead back", Riff(format + Chunk("junk", {}, 0xFFFFFFF8) + data), {}},
      {"no data", Riff(format), {}},
      {"short format", Riff(Chunk("fmt ", {1, 0}) + data + data), {}},
      {"empty", {}, {}},
  };
  for (const auto& row : cases) {
    Put("a.wav", row.file);
    InputFile file("a.wav");
    const auto header = SeekWavSamples(file);
    ASSERT_EQ(header.has_value(), row.samples.has_value()) << row.what;
    if (!header) continue;
    // SeekWavSamples leaves the file at the first sample byte, so Position() is where the samples
    // start.
    EXPECT_EQ(file.ReadAt(file.Position(), header->data_length), row.samples) << row.what;
  }
}
