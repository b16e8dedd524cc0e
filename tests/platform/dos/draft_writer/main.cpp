// Writes a draft onto the file that it is given, and stops at each step of the draft's life until a line
// comes on standard input: once the draft has its name, and once its writer is closed. `--named` makes the
// draft as on a file system without nameless files.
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

bool WriteDraft(const Path& target, Draft::Naming naming) {
  auto draft = Draft::Create(target, naming);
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
  const std::string_view naming = argc == 3 ? argv[1] : "";
  if (argc < 2 || argc > 3 || (argc == 3 && naming != "--named")) return 2;
  const auto way = naming.empty() ? Draft::Naming::WhenLocked : Draft::Naming::AtOnce;
  return WriteDraft(Path::OnHost(argv[argc - 1]), way) ? 0 : 1;
}
