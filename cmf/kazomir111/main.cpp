// Kazomir 1.11: plays one CMF file through a resident driver, and has a shell.
#include "cmf/cmf_player.h"

int main(int argc, char** argv) {
  return RunCmfPlayer(argc, argv,
                      {.title = "Fernoks Kazomir   -  v1.11    (-s oder <s> = Dosshell)",
                       .unit = kCmfUnitForResidentDriver,
                       .has_shell = true});
}
