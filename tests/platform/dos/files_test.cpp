#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/command_interpreter.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/draft.h"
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

  // A link to a file that is not there yet makes it, and stays a link.
  fs::create_directory("sub");
  fs::create_symlink("sub/new", "ahead");
  OutputFile ahead("ahead");
  ahead.Write(ByteBuffer{4});
  ahead.Commit();
  EXPECT_TRUE(fs::is_symlink("ahead"));
  EXPECT_THAT(Get("sub/new"), ElementsAre(4));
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

// As a draft looks that nobody has written to for a day.
void Age(const std::string& name) {
  const timespec day_ago = {time(nullptr) - 24 * 60 * 60, 0};
  const timespec times[] = {day_ago, day_ago};
  ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

TEST_F(DosFiles, AnOutputRemovesOnlyTheDraftsThatNobodyWritesBesideIt) {
  const std::string running = ".fernoks-" + std::to_string(getpid());
  const struct {
    std::string name;
    bool is_left_over;
  } drafts[] = {
      {".fernoks-30005-0.tmp", true},   {".fernoks-30005-12.tmp", true},  {running + "-3.tmp", true},
      {".fernoks-030005-0.tmp", false}, {".fernoks-30005-0.tmp~", false}, {".fernoks-30005-.tmp", false},
      {".fernoks-30005-01.tmp", false}, {"fernoks-30005-0.tmp", false},   {".fernoks-0-0.tmp", false}};
  fs::create_directory("sub");
  Words kept = {"out", "sub"};
  for (const auto& [name, is_left_over] : drafts) {
    Put(name, {1});
    Age(name);
    if (!is_left_over) kept.push_back(name);
  }
  // A draft that its writer has just named, and not yet locked.
  Put(".fernoks-30005-1.tmp", {1});
  // A draft that its writer holds locked, also in another PID namespace or on another host.
  Put(".fernoks-30005-2.tmp", {1});
  Age(".fernoks-30005-2.tmp");
  const int live = open(".fernoks-30005-2.tmp", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  // What only the name makes a draft: a FIFO would keep an opening waiting for a writer.
  ASSERT_EQ(mkfifo(".fernoks-30005-3.tmp", 0666), 0);
  fs::create_directory(".fernoks-30005-4.tmp");
  fs::create_symlink("sub", ".fernoks-30005-5.tmp");
  Put("sub/.fernoks-30005-0.tmp", {1});
  for (const char* name : {".fernoks-30005-1.tmp", ".fernoks-30005-2.tmp", ".fernoks-30005-3.tmp",
                           ".fernoks-30005-4.tmp", ".fernoks-30005-5.tmp"}) {
    kept.push_back(name);
  }
  for (const char* name :
       {".fernoks-30005-3.tmp", ".fernoks-30005-4.tmp", ".fernoks-30005-5.tmp", "sub/.fernoks-30005-0.tmp"}) {
    Age(name);
  }

  OutputFile output("out");
  output.Commit();
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Files(), kept);
  EXPECT_THAT(Files("sub"), ElementsAre(".fernoks-30005-0.tmp"));
  close(live);
}

// A draft that this user may not read is passed over, though the folder would let the user remove it.
TEST_F(DosFiles, ASweepPassesOverADraftThatItCannotOpen) {
  constexpr uid_t kNobody = 65534;
  Put(".fernoks-30005-0.tmp", {1});
  chmod(".fernoks-30005-0.tmp", 0);
  // A leftover that it can read, which shows that the sweep has looked.
  Put(".fernoks-30005-1.tmp", {1});
  for (const char* name : {".fernoks-30005-0.tmp", ".fernoks-30005-1.tmp"}) Age(name);
  chmod(".", 0777);
  const pid_t sweeper = fork();
  if (sweeper == 0) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    SweepDrafts(".");
    _exit(0);
  }
  int status = 0;
  waitpid(sweeper, &status, 0);
  ASSERT_EQ(status, 0);
  EXPECT_THAT(Files(), ElementsAre(".fernoks-30005-0.tmp"));
}

// Another run's writer, held at a step of its draft's life until `Go`.
class HeldWriter {
 public:
  explicit HeldWriter(Words command) {
    int to_writer[2];
    int from_writer[2];
    if (pipe2(to_writer, O_CLOEXEC) != 0 || pipe2(from_writer, O_CLOEXEC) != 0) return;
    process_ = fork();
    if (process_ == 0) {
      dup2(to_writer[0], STDIN_FILENO);
      dup2(from_writer[1], STDOUT_FILENO);
      std::vector<char*> arguments;
      for (std::string& word : command) arguments.push_back(word.data());
      arguments.push_back(nullptr);
      execvp(arguments[0], arguments.data());
      _exit(127);
    }
    close(to_writer[0]);
    close(from_writer[1]);
    to_ = fdopen(to_writer[1], "w");
    from_ = fdopen(from_writer[0], "r");
  }
  ~HeldWriter() {
    if (to_) fclose(to_);
    if (from_) fclose(from_);
    if (process_ > 0) waitpid(process_, nullptr, 0);
  }

  // The step at which it waits, or where it failed.
  std::string Step() {
    std::array<char, 256> line = {};
    if (!from_ || !fgets(line.data(), line.size(), from_)) return "";
    std::string step = line.data();
    if (step.ends_with('\n')) step.pop_back();
    return step;
  }
  void Go() {
    fputs("go\n", to_);
    fflush(to_);
  }

 private:
  pid_t process_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

// Its number means nothing here, and its lock is all that tells the sweep of it. Held past its lock and at
// its rename, with a draft that looks a day old, it keeps its draft, and its output arrives.
TEST_F(DosFiles, ASweepLeavesTheDraftOfAWriterInAnotherPidNamespace) {
  if (system("unshare -rfp --mount-proc true 2>/dev/null") != 0) GTEST_SKIP() << "No PID namespace here";
  const std::string target = fs::absolute("out");
  HeldWriter writer({"unshare", "-rfp", "--mount-proc", DRAFT_WRITER, target});
  const std::string named = writer.Step();
  ASSERT_THAT(named, StartsWith("named .fernoks-"));
  const std::string draft = named.substr(named.find(' ') + 1);
  for (const char* step : {"closed", "renamed"}) {
    Age(draft);
    SweepDrafts(".");
    writer.Go();
    EXPECT_EQ(writer.Step(), step);
  }
  EXPECT_EQ(AsText(Get("out")), "written whole\n");
  EXPECT_THAT(Files(), ElementsAre("out"));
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
