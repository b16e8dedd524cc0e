/*
 * Turns the blocks of a loaded VOC image into steps for the card. ParseVocBlock reads block
 * headers and passes them to Interpret until one yields a step; markers, texts, repeats and format
 * blocks normally just change state and let the walk go on. Sound is not copied: a SampleRun
 * points into the image, which must stay allocated while it plays. The format of the latest sound
 * is kept, because continuation blocks state none of their own.
 */
#include "sample_engine/voc_interpreter.h"

namespace {

// For a continuation block with nothing before it: about 22 kHz.
constexpr uint8_t kFirstTimeConstant = 0xD2;
constexpr uint8_t kStereoMode = 1;

}  // namespace

// An image shorter than the file header is not parsed: the reader starts at its end, so the first
// step is the end.
VocInterpreter::VocInterpreter(DosMemory& memory, VocImage image, uint16_t& marker)
    : image_(image),
      bytes_(memory.BlockFrom(image)),
      reader_(bytes_, bytes_.size() < VocFileHeader::kSize ? bytes_.size()
                                                           : VocFileHeader::Parse(bytes_).first_block),
      marker_(marker),
      format_{.time_constant = kFirstTimeConstant} {}

VocStep VocInterpreter::ParseVocBlock() {
  std::optional<VocStep> step;
  // Behind the loaded bytes the reader delivers zeros, which read as the terminator.
  while (!step) step = Interpret(VocBlockHeader::Read(reader_));
  // Tells EndRepeat that this pass through the body yielded a step.
  if (repeat_) repeat_->has_sounded = true;
  return *step;
}

std::optional<VocStep> VocInterpreter::Interpret(VocBlockHeader block) {
  switch (block.type) {
    case VocBlockType::Sound: return Sound(TakeBody(block.length));
    case VocBlockType::NewSound: return NewSound(TakeBody(block.length));
    case VocBlockType::Continuation: return Samples(TakeBody(block.length));
    case VocBlockType::Silence: return Silence();
    case VocBlockType::Extended: return Extended();
    // Writes through to the caller's variable, which changes as soon as the walk passes the
    // marker, before the next step is returned.
    case VocBlockType::Marker: marker_ = reader_.Le16(); break;
    case VocBlockType::Text: reader_.Skip(block.length); break;
    case VocBlockType::RepeatStart: StartRepeat(); break;
    case VocBlockType::RepeatEnd: EndRepeat(); break;
    default: return VocEnd{};
  }
  return std::nullopt;
}

std::optional<VocStep> VocInterpreter::Sound(ByteReader body) {
  const uint8_t time_constant = body.U8();
  const uint8_t packing = body.U8();
  // A body too short for both bytes leaves the previous format in force.
  if (!body.Overran()) SetFormat(time_constant, packing);
  return Samples(body);
}

// Width and channels are not looked at: the card plays every other encoding as bytes.
std::optional<VocStep> VocInterpreter::NewSound(ByteReader body) {
  const uint32_t rate = body.Le32();
  body.Skip(2);
  const uint8_t packing = LowByte(body.Le16());
  body.Skip(4);
  // A block with an incomplete head is skipped, but a complete one whose rate has no time constant
  // ends the walk.
  if (body.Overran()) return std::nullopt;
  if (!HasTimeConstant(rate)) return VocEnd{};
  SetFormat(RateToTimeConstant(rate), packing);
  return Samples(body);
}

std::optional<VocStep> VocInterpreter::Samples(ByteReader body) {
  if (body.AtEnd()) return std::nullopt;
  SampleRun run = format_;
  run.start = image_ + body.Position();
  run.length = body.Remaining();
  // Set after the run was copied, so it applies to the next samples: the first run after SetFormat
  // does not carry it, a continuation block does.
  format_.continues = true;
  return run;
}

std::optional<VocStep> VocInterpreter::Silence() {
  // Initialisers in braces are evaluated from left to right, so the length is read before the time
  // constant, as the block stores them.
  const VocSilence silence = {.length = reader_.Le16(), .time_constant = reader_.U8()};
  if (reader_.Overran()) return VocEnd{};
  format_.time_constant = silence.time_constant;
  return silence;
}

std::optional<VocStep> VocInterpreter::Extended() {
  const uint32_t rate = ExtendedTimeConstantToRate(reader_.Le16());
  const uint8_t packing = reader_.U8();
  const bool states_rate = reader_.U8() <= kStereoMode;
  // A mode above 1 means that the rate is not taken from this block: the time constant stays and
  // the packing alone is replaced.
  if (states_rate && !HasTimeConstant(rate)) return VocEnd{};
  SetFormat(states_rate ? RateToTimeConstant(rate) : format_.time_constant, packing);
  return std::nullopt;
}

// A count of n plays the body n - 1 times, but at least once; 0 wraps to "endless".
void VocInterpreter::StartRepeat() {
  uint16_t count = reader_.Le16();
  if (count != kVocEndlessRepeat) --count;
  // The body begins right behind the count. A second start replaces the first, so repeats do not
  // nest.
  repeat_ = Repeat{.count = count, .body = reader_.Position()};
}

void VocInterpreter::EndRepeat() {
  if (!repeat_) return;
  // A count of 3 is stored as 2. The first end lowers it to 1 and jumps back, the second lowers it
  // to 0 and drops the repeat: two passes.
  if (repeat_->count != 0 && repeat_->count != kVocEndlessRepeat) --repeat_->count;
  // A body that yielded no step since the last jump is not repeated. An endless repeat around
  // nothing but markers would otherwise keep ParseVocBlock from ever returning.
  if (repeat_->count != 0 && std::exchange(repeat_->has_sounded, false)) {
    reader_.Seek(repeat_->body);
  } else {
    repeat_.reset();
  }
}

// A reader that stands at the body and ends with it, or with the image.
ByteReader VocInterpreter::TakeBody(uint32_t length) {
  // The slice starts at 0 and not at the body, so that positions still count from the start of the
  // image. Samples relies on this when it adds one to the image's address.
  const ByteReader body(Slice(bytes_, 0, reader_.Position() + length), reader_.Position());
  reader_.Skip(length);
  return body;
}

void VocInterpreter::SetFormat(uint8_t time_constant, uint8_t packing) {
  // Replaces the whole run, which also puts `continues` back to its default.
  format_ = {.time_constant = time_constant, .packing = static_cast<VocPacking>(packing)};
}
