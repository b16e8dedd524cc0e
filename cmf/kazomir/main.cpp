// Kazomir: plays one CMF file.
#include "cmf/cmf_player.h"

int main(int argc, char** argv) {
  return RunCmfPlayer(argc, argv, {.title = "Fernoks Kazomir   -  v1.12", .unit = kCmfUnitWithDriver});
}
