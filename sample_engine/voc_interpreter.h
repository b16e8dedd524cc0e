#pragma once

#include <optional>
#include <variant>

#include "common/voc_format.h"
#include "sample_engine/sound_card.h"

struct VocEnd {};

struct VocSilence {
  uint16_t length;  // Samples - 1.
  uint8_t time_constant;
};

// What the card is to do next.
using VocStep = std::variant<VocEnd, SampleRun, VocSilence>;

// Walks the blocks of an image, and never beyond the bytes that were loaded.
class VocInterpreter {
 public:
  VocInterpreter(DosMemory& memory, VocImage image, uint16_t& marker);

  // Interprets blocks up to the next one that gives sound, silence or the end.
  VocStep ParseVocBlock();

 private:
  struct Repeat {
    uint16_t count;
    uint64_t body;
    bool has_sounded = false;
  };

  // Each returns nothing when the walk goes on with the next block.
  std::optional<VocStep> Interpret(VocBlockHeader block);
  std::optional<VocStep> Sound(ByteReader body);
  std::optional<VocStep> NewSound(ByteReader body);
  std::optional<VocStep> Samples(ByteReader body);
  std::optional<VocStep> Silence();
  std::optional<VocStep> Extended();
  void StartRepeat();
  void EndRepeat();

  ByteReader TakeBody(uint32_t length);
  void SetFormat(uint8_t time_constant, uint8_t packing);

  VocImage image_;
  Bytes bytes_;
  ByteReader reader_;
  uint16_t& marker_;
  SampleRun format_;  // Of the latest sound; its place and length are not used.
  std::optional<Repeat> repeat_;
};
