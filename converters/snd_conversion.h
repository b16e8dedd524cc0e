// The steps of Yorvel and Karnel, which both make an SND file of a fixed header and the samples behind it.
#pragma once

#include "common/snd_format.h"
#include "converters/converter_frame.h"

// Leaves the input at its first sample. A file that is too short for its header ends the batch.
inline ByteBuffer ReadFixedHeader(InputFile& input, size_t size) {
  if (input.Size() < size) Refuse(kFailedFile, "Fehler: insoundefile ist kürzer als sein Header.\n");
  return input.ReadAt(0, size);
}

// Settles the rate and writes the header. A file with fewer samples than it states counts as damaged.
inline void BeginSnd(Conversion& file, uint16_t file_rate, uint32_t sample_length) {
  const uint16_t rate = ConfirmRateOverride(file.keyboard, file_rate, file.default_rate);
  file.output.Write(SndHeader{rate}.Encode());
  if (sample_length > file.input.Remaining()) file.damage = " - Zu frühes Ende der Datei.";
}
