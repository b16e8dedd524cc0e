#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/command_interpreter.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/memory.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"
#include "tests/support/program_test.h"

namespace fs = std::filesystem;

using DosFiles = ProgramTest;

TEST(Wildcards, MatchAsOnDos) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {{"*.wav", "Boom.WAV", true},    {"*.wav", "a.b.wav", true},   {"*.wav", "a.wave", false},
               {"*.", "readme", true},         {"*.", "a.raw", false},       {"*.*", "readme", true},
               {"s?ng.xmi", "söng.xmi", true}, {"ab??.w?", "ab.w", true},    {"a*c.x", "abcbc.x", true},
               {"a*c.x", "abcb.x", false},     {"MÜ*.wav", "müll.wav", true}};
  for (const auto& [pattern, name, matches] : cases) {
    EXPECT_EQ(MatchesWildcards(pattern, name), matches) << pattern << " " << name;
  }
}

TEST_F(DosFiles, NamesAreLookedUpAsWrittenThenWithoutCase) {
  for (const char* name : {"Sub/Boom.wav", "Sub/boom.wav", "plain", "back\\slash"}) Put(name, {});
  const std::pair<const char*, const char*> cases[] = {
      {"sub\\boom.wav", "Sub/boom.wav"}, {"SUB/BOOM.WAV", "Sub/Boom.wav"}, {"PLAIN.", "plain"},
      {"back\\slash", "back\\slash"},    {"sub/new.wav", "Sub/new.wav"},   {"C:\\dev\\null", "/dev/null"}};
  for (const auto& [name, host] : cases) EXPECT_EQ(Path(name).Host(), host) << name;
  EXPECT_TRUE(fs::equivalent(Path("c:\\temp").Host(), fs::temp_directory_path()));
}

TEST_F(DosFiles, SearchIsSortedAndKeepsEachMatchsOwnPath) {
  for (const char* name : {"d/b.wav", "d/A.WAV", "d/c.voc", "d/a long name.x.wav"}) Put(name, {1, 2});
  Words found;
  for (const auto& entry : FindFiles("D\\*.wav")) found.push_back(entry.name + " " + entry.path.Host());
  EXPECT_THAT(found, ElementsAre("A LONG NAME.X.WAV d/a long name.x.wav", "A.WAV d/A.WAV", "B.WAV d/b.wav"));
}

TEST_F(DosFiles, AnOutputAppearsOnlyWhenCommitted) {
  Put("real", {1});
  chmod("real", 0640);
  fs::create_symlink("real", "link");
  OutputFile("link").Write(ByteBuffer{2});
  EXPECT_THAT(Get("real"), ElementsAre(1));

  OutputFile output("link");
  output.Write(ByteBuffer{3});
  output.Commit();
  EXPECT_THAT(Get("real"), ElementsAre(3));
  EXPECT_EQ(fs::status("real").permissions(), fs::perms{0640});
  EXPECT_THAT(Files(), ElementsAre("link", "real"));
}

TEST_F(DosFiles, AReadOnlyFileOpensButIsNeitherErasedNorReplaced) {
  Put("kept", {1});
  chmod("kept", 0444);
  EXPECT_TRUE(CanOpen("kept"));
  EXPECT_TRUE(FailureOf([] { EraseFile("kept"); }));
  EXPECT_TRUE(FailureOf([] { OutputFile("kept").Commit(); }));
  EXPECT_THAT(Get("kept"), ElementsAre(1));
}

TEST_F(DosFiles, AFileThatWasReadIsNeverReplaced) {
  Put("input", {1});
  const InputFile input("input");
  EXPECT_TRUE(FailureOf([] { OutputFile("INPUT").Commit(); }));
  EXPECT_THAT(Get("input"), ElementsAre(1));
}

TEST_F(DosFiles, AnInputThatShrinksIsAReadError) {
  Put("input", Noise(10000));
  InputFile input("input");
  fs::resize_file("input", 5000);
  EXPECT_TRUE(FailureOf([&] { input.ReadAt(0, 10000); }));
}

TEST_F(DosFiles, ACopyNeedsAnotherExistingDirectory) {
  Put("file", Noise(200000));
  fs::create_directory("there");
  fs::create_directory_symlink(".", "here");
  for (const char* directory : {"nowhere", "file", ".", "here", ""}) {
    EXPECT_TRUE(FailureOf([&] { CopyFileInto("file", directory); })) << directory;
  }
  EXPECT_FALSE(FailureOf([] { CopyFileInto("file", "there"); }));
  EXPECT_EQ(Get("there/file"), Noise(200000));
  EXPECT_EQ(Get("file"), Noise(200000));
  EXPECT_EQ(fs::last_write_time("there/file"), fs::last_write_time("file"));
  EXPECT_THAT(Files("there"), ElementsAre("file"));
}

TEST_F(DosFiles, AnOutputRemovesTheDraftsOfProcessesThatNoLongerRunBesideIt) {
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string gone = ".fernoks-" + std::to_string(ended);
  const std::string running = ".fernoks-" + std::to_string(getppid());
  for (const std::string& name :
       {gone + "-0.tmp", gone + "-12.tmp", "sub/" + gone + "-0.tmp", running + "-0.tmp",
        ".fernoks-0" + gone.substr(9) + "-0.tmp", gone + "-0.tmp~", gone + "-.tmp", gone + "-01.tmp",
        gone.substr(1) + "-0.tmp"}) {
    Put(name, {1});
  }
  fs::create_directory(gone + "-1.tmp");
  fs::create_symlink("sub", gone + "-2.tmp");
  // A process of another PID namespace or host, which is still writing.
  Put(gone + "-3.tmp", {1});
  const int live = open((gone + "-3.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  OutputFile output("out");
  output.Commit();
  Words kept = {"out",
                "sub",
                running + "-0.tmp",
                ".fernoks-0" + gone.substr(9) + "-0.tmp",
                gone + "-0.tmp~",
                gone + "-.tmp",
                gone + "-01.tmp",
                gone.substr(1) + "-0.tmp",
                gone + "-1.tmp",
                gone + "-2.tmp",
                gone + "-3.tmp"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Files(), kept);
  EXPECT_THAT(Files("sub"), ElementsAre(gone + "-0.tmp"));
  close(live);
}

TEST(DosMemory, HandsOut636KiBAndReusesGaps) {
  DosMemory memory;
  EXPECT_TRUE(memory.Allocate(636 * 1024 + 1).IsNil());
  const FarPointer first = memory.Allocate(17);
  const FarPointer rest = memory.Allocate(636 * 1024 - 32);
  EXPECT_EQ(rest.segment, first.segment + 2);
  EXPECT_TRUE(memory.Allocate(1).IsNil());
  EXPECT_FALSE(memory.Resize(first, 33));
  EXPECT_EQ(memory.BlockFrom(first + 10).size(), 7);
  EXPECT_THAT(memory.BlockFrom(first + 17), IsEmpty());

  memory.Byte(first) = 0x55;
  EXPECT_TRUE(memory.Release(first));
  EXPECT_FALSE(memory.Release(first));
  EXPECT_EQ(memory.Allocate(32), first);
  EXPECT_EQ(memory.Byte(first), 0);
}
