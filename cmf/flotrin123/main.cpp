// Flotrin 1.23: plays the CMF files of the current directory through a resident driver, and has a shell.
#include "cmf/cmf_browser.h"

int main(int argc, char** argv) {
  return RunCmfBrowser(argc, argv,
                       {.title = "Fernoks Flotrin   -  v1.23        ",
                        .unit = kCmfUnitForResidentDriver,
                        .key_case = AnswerCase::LowerOnly,
                        .uses_command_interpreter = true});
}
