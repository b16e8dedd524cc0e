// Fenrow: VMF to WAV. It gives back exactly the samples that Sorbek was given.
#include "converters/vmf_to_wav.h"

int main(int argc, char** argv) {
  return RunFenrow(argc, argv,
                   {.name = "Fenrow", .number = "1.00", .convert = ConvertVmfToWav<InvertedSignMagnitude>});
}
