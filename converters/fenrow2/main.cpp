// Fenrow2: VMF to WAV, with the exact magnitude of negative samples.
#include "converters/vmf_to_wav.h"

int main(int argc, char** argv) {
  return RunFenrow(argc, argv,
                   {.name = "Fenrow2", .number = "2.00", .convert = ConvertVmfToWav<ExactSignMagnitude>});
}
