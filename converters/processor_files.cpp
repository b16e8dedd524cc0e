/*
 * Reads the samples of a WAV block by block and guards the targets of the tools that join or split
 * sounds. The constructor notes where the samples end. Reading and copying both measure from the
 * file's position to that mark, so each goes on where the last one stopped.
 */
#include "converters/processor_files.h"

WavSource::WavSource(const std::string& name, std::string_view message_end) : file_(name) {
  const auto header = SeekWavSamples(file_);
  if (!header) Refuse(kBadArgument, name, " ist kein gültiges WAV File.", message_end);
  header_ = *header;
  samples_end_ = file_.Position() + header_.data_length;
}

size_t WavSource::ReadBlock(MutableBytes block, uint8_t padding) {
  // Stops at the end of the samples, so chunks behind them are not taken for sound. From there on
  // the count is 0 and the block is all padding.
  const size_t count = file_.Read(Slice(block, 0, samples_end_ - file_.Position())).size();
  std::fill(block.begin() + count, block.end(), padding);
  return count;
}

void WavSource::CopySamples(OutputFile& output) {
  CopyBlocks64K(file_, output, samples_end_ - file_.Position());
}

void KeepTargetOffInput(const Path& target, const Path& input) {
  // Comes before the comparison, so that the text of a refusal also stays out of a sound on
  // standard output.
  if (target.IsStandardOutput() || input.IsStandardOutput()) SendTextsToStandardError();
  if (target.IsSameFile(input)) RefuseOutputOntoInput(target, kBadArgument);
}

OutputFile OpenTarget(const Path& target) {
  return target.IsStandardOutput() ? OutputFile::StandardOutput() : OutputFile(target);
}
