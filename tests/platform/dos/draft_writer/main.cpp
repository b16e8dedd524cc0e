// Writes a draft onto the file that it is given, and stops at each step of the draft's life until a line
// comes on standard input: once the draft has its name, and once its writer is closed.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/dos/draft.h"

namespace {

constexpr std::string_view kContent = "written whole\n";

bool Fail(const char* step) {
  std::cout << step << " failed: " << std::strerror(errno) << std::endl;
  return false;
}

void Pause(const std::string& step) {
  std::cout << step << std::endl;
  std::string go;
  std::getline(std::cin, go);
}

bool WriteDraft(const Path& target) {
  auto draft = Draft::Create(target);
  if (!draft) return Fail("create");
  Pause("named " + draft->Location().Leaf());
  if (write(draft->Number(), kContent.data(), kContent.size()) != std::ssize(kContent)) return Fail("write");
  if (!draft->CloseWriter()) return Fail("close");
  Pause("closed");
  if (!draft->RenameOnto(target)) return Fail("rename");
  std::cout << "renamed" << std::endl;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  return WriteDraft(Path::OnHost(argv[1])) ? 0 : 1;
}
