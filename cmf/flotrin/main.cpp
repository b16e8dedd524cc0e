// Flotrin: plays the CMF files of the current directory.
#include "cmf/cmf_browser.h"

int main(int argc, char** argv) {
  return RunCmfBrowser(argc, argv,
                       {.title = "Fernoks Flotrin   -  v1.25        ", .unit = kCmfUnitWithDriver});
}
