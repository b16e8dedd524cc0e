// The body of Fenrow and Fenrow2, which differ in how they read a negative sample.
#pragma once

#include "common/command_line.h"
#include "converters/converter_frame.h"
#include "converters/vmf_format.h"

// Each block is interpolated by itself, so this size shows in the output.
constexpr size_t kVmfInterpolationBlock = 32752;

constexpr uint64_t InterpolatedVmfLength(uint64_t samples) {
  const uint64_t blocks = (samples + kVmfInterpolationBlock - 1) / kVmfInterpolationBlock;
  return 2 * samples - blocks;
}

// Puts the mean between each two neighbouring samples.
template <uint8_t (*Map)(uint8_t)>
void InterpolateVmf(InputFile& input, OutputFile& output) {
  ByteBuffer buffer(2 * kVmfInterpolationBlock);
  ForEachBlock(input, kToTheEnd, kVmfInterpolationBlock, [&](MutableBytes block) {
    for (uint8_t& sample : block) sample = Map(sample);
    const MutableBytes doubled(buffer.data(), 2 * block.size() - 1);
    for (size_t i = 0; i + 1 < block.size(); ++i) {
      doubled[2 * i] = block[i];
      doubled[2 * i + 1] = MeanOf(block[i], block[i + 1]);
    }
    doubled.back() = block.back();
    output.Write(doubled);
  });
}

// Returns the bits per sample.
uint8_t ReadVmfLeadByte(Conversion& file);

WavFormatChunk VmfWavFormat(uint32_t rate, uint8_t bits);

template <uint8_t (*Map)(uint8_t)>
void ConvertVmfToWav(Conversion& file) {
  const uint8_t bits = ReadVmfLeadByte(file);
  const uint64_t samples = file.input.Remaining();
  if (HasWholeSwitch(file.parameters, "i")) {
    WriteWavHeader(file.output, {VmfWavFormat(2 * kVmfRate, bits), InterpolatedVmfLength(samples)});
    InterpolateVmf<Map>(file.input, file.output);
  } else {
    WriteWavHeader(file.output, {VmfWavFormat(kVmfRate, bits), samples});
    MapBlocks<Map>(file.input, file.output);
  }
}

struct FenrowVersion {
  std::string_view name;
  std::string_view number;
  void (*convert)(Conversion&);
};

int RunFenrow(int argc, char** argv, const FenrowVersion& version);
