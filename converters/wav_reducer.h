// The body of Tirvan and Gaspel, which both make one 8-bit mono sample of every two bytes of a WAV.
#pragma once

#include "common/command_line.h"
#include "common/samples.h"
#include "converters/converter_frame.h"

struct ReducedFormat {
  uint16_t channels;
  uint16_t bits_per_sample;
  std::string_view refusal;
};

template <uint8_t (*Reduce)(uint8_t, uint8_t)>
constexpr uint8_t ReduceToSigned(uint8_t first, uint8_t second) {
  return FlipSign(Reduce(first, second));
}

// With "-s" the samples come out signed.
template <uint8_t (*Reduce)(uint8_t, uint8_t)>
void ReduceWav(Conversion& file, const ReducedFormat& accepted) {
  const auto source = SeekWavSamples(file.input);
  if (!source || source->format.channels != accepted.channels || source->format.block_align != 2 ||
      source->format.bits_per_sample != accepted.bits_per_sample) {
    Refuse(kFailedFile, accepted.refusal);
  }
  RiffWaveHeader header = RiffWaveHeader::Mono8(source->format.sample_rate, source->data_length / 2);
  header.format.format_tag = source->format.format_tag;
  WriteWavHeader(file.output, header);
  if (HasWholeSwitch(file.parameters, "s")) {
    ReducePairs<ReduceToSigned<Reduce>>(file.input, file.output, source->data_length);
  } else {
    ReducePairs<Reduce>(file.input, file.output, source->data_length);
  }
}
