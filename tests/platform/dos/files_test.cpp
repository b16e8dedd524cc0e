#include "platform/dos/files.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <regex>
#include <set>

#include "platform/dos/command_interpreter.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/draft.h"
#include "platform/dos/memory.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"
#include "platform/dos/text.h"
#include "tests/support/program_test.h"
#include "tests/support/traced_calls.h"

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

std::optional<std::string> Attribute(const std::string& file, const std::string& name) {
  std::array<char, 4096> value;
  const ssize_t size = getxattr(file.c_str(), name.c_str(), value.data(), value.size());
  if (size < 0) return std::nullopt;
  return std::string(value.data(), size);
}

// The draft's writer onto out, as it makes the draft on this kernel, and as it does where the file system has
// no nameless files. Seen by strace: the mode that the draft is born with, not the one that it gets later.
TEST_F(DosFiles, ADraftIsBornNoWiderThanItsTargetAndIsOnTheDiskBeforeItsRename) {
  if (!CanTrace()) GTEST_SKIP() << "strace cannot trace here";
  const std::string log = Outside("calls");
  const std::string traced = "trace=open,openat,fsync,fdatasync,rename,renameat,renameat2";
  for (const Words& naming : {Words{}, Words{"--named"}}) {
    Put("out", AsBytes("earlier"));
    chmod("out", 0640);
    const bool has_attributes = setxattr("out", "user.take", "3", 1, 0) == 0;
    Words command = {"strace", "-f", "-y", "-o", log, "-e", traced, DRAFT_WRITER};
    command.insert(command.end(), naming.begin(), naming.end());
    command.push_back("out");
    const std::string line = testing::PrintToString(naming);
    ASSERT_EQ(Run(command, {.input = "go\ngo\n", .environment = {kNoLeakCheck}}).exit_code, 0) << line;
    const auto calls = TracedCalls(log);
    ASSERT_TRUE(calls) << line;

    const std::regex creation(R"(^open(at)?\(.*(O_TMPFILE|O_CREAT).*, (0[0-7]*)\) = [0-9]+.*)");
    std::smatch born;
    const auto created = std::ranges::find_if(
        *calls, [&](const std::string& call) { return std::regex_match(call, born, creation); });
    ASSERT_NE(created, calls->end()) << line;
    EXPECT_EQ(std::stoi(born[3], nullptr, 8) & ~0640, 0) << *created;

    EXPECT_EQ(UnflushedRename(*calls, "out", fs::current_path()), std::nullopt) << line;
    EXPECT_EQ(AsText(Get("out")), "written whole\n") << line;
    EXPECT_EQ(fs::status("out").permissions(), fs::perms{0640}) << line;
    if (has_attributes) {
      EXPECT_EQ(Attribute("out", "user.take"), "3") << line;
    }
  }
}

// The folder's opening after the rename fails as the host makes it: a folder that the writer may not read
// is a drop box, which takes the file unflushed; any other failure is the write's, though the new file
// stands.
TEST_F(DosFiles, AFolderThatCannotBeOpenedToBeFlushedFailsTheWriteUnlessItMayNotBeRead) {
  if (!CanTrace()) GTEST_SKIP() << "strace cannot trace here";
  const std::string log = Outside("calls");
  const auto write = [&](const Words& inject) {
    Put("out", AsBytes("earlier"));
    Words command = {"strace", "-f", "-o", log, "-e", "trace=openat"};
    command.insert(command.end(), inject.begin(), inject.end());
    command.insert(command.end(), {DRAFT_WRITER, "out"});
    return Run(command, {.input = "go\ngo\n", .environment = {kNoLeakCheck}});
  };
  ASSERT_EQ(write({}).exit_code, 0);
  // The folder's opening for its flush is the last that the writer makes.
  const auto calls = TracedCalls(log);
  ASSERT_TRUE(calls);
  const auto opens =
      std::ranges::count_if(*calls, [](const std::string& call) { return call.starts_with("openat("); });
  ASSERT_THAT(calls->back(), HasSubstr("O_DIRECTORY"));
  const struct {
    const char* error;
    int exit_code;
    const char* says;
  } cases[] = {{"EIO", 1, "rename failed: Input/output error"},
               {"ENOMEM", 1, "rename failed: Cannot allocate memory"},
               {"EACCES", 0, "renamed"}};
  for (const auto& [error, exit_code, says] : cases) {
    const Outcome outcome =
        write({"-e", "inject=openat:error=" + std::string(error) + ":when=" + std::to_string(opens)});
    EXPECT_EQ(outcome.exit_code, exit_code) << error;
    EXPECT_THAT(outcome.out, HasSubstr(says)) << error;
    EXPECT_EQ(AsText(Get("out")), "written whole\n") << error;
    EXPECT_THAT(Files(), ElementsAre("out")) << error;
  }
}

// Another user, by number, with those groups; the first is the user's own.
struct Writer {
  uid_t user;
  std::vector<gid_t> groups;
  // The IDs that the user namespace of its own holds, whose superuser it is, as in a container: 1, this
  // process's own user alone, as `unshare -r` makes it; more, from 100000 on, as a rootless container's map
  // does. None outside a container.
  unsigned container_ids = 0;
  // Without the capability that lets the superuser replace another's file in a folder with the sticky bit.
  bool lacks_fowner = false;
};

constexpr uid_t kRoot = 0;
constexpr unsigned kContainerIds = 65536;
constexpr unsigned kFirstContainerId = 100000;

bool PutInto(const std::string& file, const std::string& text) {
  const int entry = open(file.c_str(), O_WRONLY | O_CLOEXEC);
  const bool done = entry >= 0 && write(entry, text.data(), text.size()) == std::ssize(text);
  if (entry >= 0) close(entry);
  return done;
}

// A user namespace whose superuser is this process's own user alone.
bool EnterOwnContainer() {
  const std::string user = std::to_string(geteuid());
  const std::string group = std::to_string(getegid());
  return unshare(CLONE_NEWUSER) == 0 && PutInto("/proc/self/uid_map", "0 " + user + " 1") &&
         PutInto("/proc/self/setgroups", "deny") && PutInto("/proc/self/gid_map", "0 " + group + " 1");
}

// A map of more than the writer's own ID takes the superuser of the namespace outside, and so a process
// that stays there, to write it.
bool EnterWideContainer(unsigned ids) {
  int entered[2];
  if (pipe2(entered, O_CLOEXEC) != 0) return false;
  const pid_t container = getpid();
  const pid_t helper = fork();
  if (helper == 0) {
    close(entered[1]);
    char byte = 0;
    const std::string map = Concat("0 ", kFirstContainerId, " ", ids);
    const std::string proc = Concat("/proc/", container, "/");
    _exit(read(entered[0], &byte, 1) == 1 && PutInto(proc + "uid_map", map) && PutInto(proc + "gid_map", map)
              ? 0
              : 1);
  }
  const bool is_entered = unshare(CLONE_NEWUSER) == 0;
  if (is_entered) (void)!write(entered[1], "x", 1);
  close(entered[0]);
  close(entered[1]);
  int status = 0;
  return waitpid(helper, &status, 0) == helper && is_entered && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0 && setgroups(0, nullptr) == 0 && setresgid(0, 0, 0) == 0 &&
         setresuid(0, 0, 0) == 0;
}

bool EnterContainer(unsigned ids) { return ids == 1 ? EnterOwnContainer() : EnterWideContainer(ids); }

bool CanEnterContainer(unsigned ids) {
  const pid_t child = fork();
  if (child == 0) _exit(EnterContainer(ids) ? 0 : 1);
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool DropCapability(int capability) {
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> sets = {};
  constexpr int kBitsInASet = 32;
  if (syscall(SYS_capget, &header, sets.data()) != 0) return false;
  const uint32_t bit = 1U << (capability % kBitsInASet);
  sets[capability / kBitsInASet].effective &= ~bit;
  sets[capability / kBitsInASet].permitted &= ~bit;
  return syscall(SYS_capset, &header, sets.data()) == 0;
}

// A process whose view of the mounts is its own, and whose mounts never reach the host's. Where / is no
// mount point, as in a plain chroot, its mounts cannot be made private.
bool EnterPrivateMounts() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool CanEnterPrivateMounts() {
  const pid_t child = fork();
  if (child == 0) _exit(EnterPrivateMounts() ? 0 : 1);
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The cause of the action's failure, run in a process of that writer.
std::optional<std::string> FailureAs(const Writer& writer, const std::function<void()>& action) {
  int cause[2];
  if (pipe2(cause, O_CLOEXEC) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(cause[0]);
    const gid_t group = writer.groups.empty() ? writer.user : writer.groups.front();
    const bool is_writer = writer.container_ids > 0
                               ? EnterContainer(writer.container_ids)
                               : setgroups(writer.groups.size(), writer.groups.data()) == 0 &&
                                     setresgid(group, group, group) == 0 &&
                                     setresuid(writer.user, writer.user, writer.user) == 0;
    if (!is_writer || (writer.lacks_fowner && !DropCapability(CAP_FOWNER))) _exit(2);
    const auto failure = FailureOf(action);
    if (failure) (void)!write(cause[1], failure->data(), failure->size());
    _exit(failure ? 1 : 0);
  }
  close(cause[1]);
  std::string text;
  std::array<char, 256> block;
  for (ssize_t count = 0; (count = read(cause[0], block.data(), block.size())) > 0;)
    text.append(block.data(), count);
  close(cause[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return "the writer did not run";
  if (WEXITSTATUS(status) == 0) return std::nullopt;
  return text;
}

void WriteOnto(const std::string& target) {
  OutputFile output(target);
  output.Write(AsBytes("new take"));
  output.Commit();
}

// A POSIX ACL as the kernel keeps it in system.posix_acl_access: a version, then tag, permissions and id.
std::string Acl(const std::vector<std::array<uint32_t, 3>>& entries) {
  ByteWriter acl;
  acl.Le32(2);
  for (const auto& [tag, permissions, id] : entries) acl.Le16(tag).Le16(permissions).Le32(id);
  return AsText(acl.Done());
}

constexpr uint32_t kUserObject = 0x01, kUser = 0x02, kGroupObject = 0x04, kMask = 0x10, kOther = 0x20;
constexpr uint32_t kNoId = 0xFFFFFFFF;
const std::string kAccessAcl = "system.posix_acl_access";

// Each step as far as the writer may: a member of the file's group keeps it readable to the group, and an
// ACL entry for a third user. What names other rights, a file capability, any other security attribute and
// the superuser's attributes, never goes over; nor a setuid or setgid bit whose owner or group has changed.
TEST_F(DosFiles, AReplacedFileKeepsItsOwnerGroupAclAndAttributes) {
  if (geteuid() != kRoot) GTEST_SKIP() << "Only the superuser can hand files to other users";
  constexpr uid_t kTaker = 1236;
  constexpr gid_t kShared = 1235;
  const std::string acl = Acl({{kUserObject, 7, kNoId},
                               {kUser, 6, 1237},
                               {kGroupObject, 7, kNoId},
                               {kMask, 7, kNoId},
                               {kOther, 0, kNoId}});
  // The capability of CAP_NET_RAW, permitted, as setcap writes it.
  const std::string capability =
      AsText(ByteWriter().Le32(0x02000000).Le32(1 << 13).Le32(0).Le32(0).Le32(0).Done());
  const struct {
    Writer writer;
    uid_t owner;
    gid_t group;
    mode_t mode;
  } cases[] = {
      {{kRoot, {}}, kTaker, kShared, 06770},
      {{1234, {1234, kShared}}, 1234, kShared, 02770},
      {{1237, {1237}}, 1237, 1237, 0770},
  };
  fs::create_directory("shared");
  chmod("shared", 0777);
  for (const auto& [writer, owner, group, mode] : cases) {
    const std::string line = std::to_string(writer.user);
    Put("shared/take", AsBytes("earlier take"));
    ASSERT_EQ(chown("shared/take", kTaker, kShared), 0);
    ASSERT_EQ(chmod("shared/take", 06770), 0);
    if (setxattr("shared/take", kAccessAcl.c_str(), acl.data(), acl.size(), 0) != 0)
      GTEST_SKIP() << "No ACLs here";
    ASSERT_EQ(setxattr("shared/take", "user.take", "3", 1, 0), 0);
    ASSERT_EQ(setxattr("shared/take", "trusted.note", "x", 1, 0), 0);
    ASSERT_EQ(setxattr("shared/take", "security.capability", capability.data(), capability.size(), 0), 0);
    ASSERT_EQ(setxattr("shared/take", "security.note", "x", 1, 0), 0);

    EXPECT_EQ(FailureAs(writer, [] { WriteOnto("shared/take"); }), std::nullopt) << line;
    struct stat status = {};
    ASSERT_EQ(stat("shared/take", &status), 0);
    EXPECT_EQ(AsText(Get("shared/take")), "new take") << line;
    EXPECT_EQ(status.st_uid, owner) << line;
    EXPECT_EQ(status.st_gid, group) << line;
    EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << line;
    EXPECT_EQ(Attribute("shared/take", kAccessAcl), acl) << line;
    EXPECT_EQ(Attribute("shared/take", "user.take"), "3") << line;
    EXPECT_EQ(Attribute("shared/take", "trusted.note"), std::nullopt) << line;
    EXPECT_EQ(Attribute("shared/take", "security.capability"), std::nullopt) << line;
    EXPECT_EQ(Attribute("shared/take", "security.note"), std::nullopt) << line;
  }
}

// A folder's default ACL is for new files; a file that had none gets none.
TEST_F(DosFiles, AReplacedFileGetsNoAclThatItLacked) {
  const std::string acl = Acl({{kUserObject, 7, kNoId},
                               {kUser, 7, 1237},
                               {kGroupObject, 5, kNoId},
                               {kMask, 7, kNoId},
                               {kOther, 5, kNoId}});
  fs::create_directory("folder");
  Put("folder/old", AsBytes("earlier"));
  chmod("folder/old", 0640);
  if (setxattr("folder", "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "No ACLs here";
  WriteOnto("folder/old");
  WriteOnto("folder/new");
  EXPECT_EQ(Attribute("folder/old", kAccessAcl), std::nullopt);
  EXPECT_EQ(fs::status("folder/old").permissions(), fs::perms{0640});
  EXPECT_NE(Attribute("folder/new", kAccessAcl), std::nullopt);
}

// Adds flags to a file's or folder's for as long as it lives, so that the test's folder can be removed.
class Flags {
 public:
  Flags(std::string path, int added) : path_(std::move(path)), added_(added) {
    is_set_ = added == 0 || (Change(FS_IOC_GETFLAGS, earlier_) && Change(FS_IOC_SETFLAGS, earlier_ | added));
  }
  ~Flags() {
    if (is_set_ && added_ != 0) Change(FS_IOC_SETFLAGS, earlier_);
  }
  bool IsSet() const { return is_set_; }

 private:
  bool Change(unsigned long request, int flags) {
    const int file = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool done = file >= 0 && ioctl(file, request, &flags) == 0;
    if (request == FS_IOC_GETFLAGS) earlier_ = flags;
    close(file);
    return done;
  }

  std::string path_;
  int added_;
  int earlier_ = 0;
  bool is_set_ = false;
};

// Refused as a read-only file is, before a draft is made, with the cause: what no rename may replace, and
// another user's file in a folder with the sticky bit, which only the file's owner, the folder's, or the
// superuser may replace, as long as it has CAP_FOWNER; in a container only the owners it holds, and never one
// that shows as the overflow ID. A link that a copy replaces is an entry of its folder as a file is, and a
// draft in an append-only folder could never be removed again, nor one that went to another's owner.
TEST_F(DosFiles, AFileThatNoRenameMayReplaceIsRefusedAtOnce) {
  if (geteuid() != kRoot) GTEST_SKIP() << "Only the superuser can act as other users and set these flags";
  constexpr Writer kContainer = {kRoot, {}, 1};
  constexpr Writer kWideContainer = {kRoot, {}, kContainerIds};
  constexpr const char* kUnwritable = "Datei ist unveränderlich, oder an sie darf nur angehängt werden";
  constexpr const char* kNothingRemoved = "Aus dem Verzeichnis darf nichts entfernt werden";
  const struct {
    Writer writer;
    const char* folder_owner;
    int file_flags, folder_flags;
    bool is_link;
    const char* cause;
    // One that its users may write into but not list, as a drop box is.
    mode_t folder_mode = 01777;
    // With another file mounted on it, as a container is given one.
    bool is_mount_point = false;
    // As on a FUSE view, where neither statx nor FS_IOC_GETFLAGS tells the flags.
    bool are_flags_unread = false;
    // The draft that an append-only folder keeps, made before the refusal.
    bool leaves_draft = false;
  } cases[] = {
      {{1234, {1234}}, "0", 0, 0, false, "In diesem Verzeichnis darf nur ihr Besitzer die Datei ersetzen"},
      {{1235, {1235}}, "0", 0, 0, false, nullptr},
      {{1234, {1234}}, "1234", 0, 0, false, nullptr},
      {{kRoot, {}}, "0", 0, 0, false, nullptr},
      {{kRoot, {}}, "0", FS_APPEND_FL, 0, false, "An die Datei darf nur angehängt werden"},
      {{kRoot, {}}, "0", FS_IMMUTABLE_FL, 0, false, "Datei ist unveränderlich"},
      {{kRoot, {}}, "0", 0, FS_APPEND_FL, false, "Aus dem Verzeichnis darf nichts entfernt werden"},
      {{1234, {1234}}, "0", 0, 0, true, "In diesem Verzeichnis darf nur ihr Besitzer die Datei ersetzen"},
      {{1235, {1235}}, "0", 0, 0, true, nullptr},
      {{kRoot, {}}, "0", 0, FS_APPEND_FL, true, "Aus dem Verzeichnis darf nichts entfernt werden"},
      {{kRoot, {}}, "0", 0, FS_IMMUTABLE_FL, true, "Das Verzeichnis ist unveränderlich"},
      {{1235, {1235}}, "0", 0, 0, false, nullptr, 01733},
      {{kRoot, {}}, "0", 0, 0, false, "Auf der Datei ist ein Dateisystem eingehängt", 01777, true},
      {{kRoot, {}, 0, true},
       "1236",
       0,
       0,
       false,
       "In diesem Verzeichnis darf nur ihr Besitzer die Datei ersetzen"},
      {{kRoot, {}, 0, true}, "0", 0, 0, false, nullptr},
      {{kRoot, {}}, "0", FS_APPEND_FL, 0, false, kUnwritable, 01777, false, true},
      {{kRoot, {}}, "0", FS_IMMUTABLE_FL, 0, false, kUnwritable, 01777, false, true},
      {{kRoot, {}}, "0", 0, FS_APPEND_FL, false, kNothingRemoved, 01777, false, true, true},
      {{kRoot, {}}, "0", 0, FS_APPEND_FL, true, kNothingRemoved, 01777, false, true, true},
      {{kRoot, {}}, "0", 0, FS_IMMUTABLE_FL, false, "Zugriff verweigert", 01777, false, true},
      {{kRoot, {}}, "0", 0, 0, false, nullptr, 01777, false, true},
      {{1235, {1235}}, "0", 0, 0, false, nullptr, 01733, false, true},
      {kContainer, "1236", 0, 0, false, "In diesem Verzeichnis darf nur ihr Besitzer die Datei ersetzen"},
      {kContainer, "0", 0, 0, false, nullptr},
      {kWideContainer, "0", 0, 0, false, "In diesem Verzeichnis darf nur ihr Besitzer die Datei ersetzen"},
      {kWideContainer, "100000", 0, 0, false, nullptr},
  };
  // A host that lacks what a case needs passes over it; the others still count.
  std::set<std::string> not_here;
  Put("given", AsBytes("given take"));
  for (const auto& [writer, folder_owner, file_flags, folder_flags, is_link, cause, folder_mode,
                    is_mount_point, are_flags_unread, leaves_draft] : cases) {
    const std::string line =
        std::to_string(writer.user) + (writer.lacks_fowner ? " without CAP_FOWNER" : "") +
        (writer.container_ids > 0 ? Concat(" in a container of ", writer.container_ids, " ") : " ") +
        folder_owner + " " + std::to_string(file_flags) + " " + std::to_string(folder_flags) +
        (is_link ? " link" : "") + " mode " + std::to_string(folder_mode) +
        (is_mount_point ? " mounted on" : "") + (are_flags_unread ? " flags unread" : "");
    if (writer.container_ids > 0 && !CanEnterContainer(writer.container_ids)) {
      not_here.insert("no user namespaces");
      continue;
    }
    if (is_mount_point && !CanEnterPrivateMounts()) {
      not_here.insert("no mount that a test can keep to itself, as where / is no mount point");
      continue;
    }
    fs::remove_all("sticky");
    fs::create_directory("sticky");
    ASSERT_EQ(chown("sticky", std::stoi(folder_owner), 0), 0);
    ASSERT_EQ(chmod("sticky", folder_mode), 0);
    if (is_link) {
      fs::create_symlink("elsewhere", "sticky/take");
      ASSERT_EQ(lchown("sticky/take", 1235, 1235), 0);
    } else {
      Put("sticky/take", AsBytes("earlier take"));
      ASSERT_EQ(chown("sticky/take", 1235, 1235), 0);
      ASSERT_EQ(chmod("sticky/take", 0666), 0);
    }
    const Flags on_file("sticky/take", file_flags);
    const Flags on_folder("sticky", folder_flags);
    if (!on_file.IsSet() || !on_folder.IsSet()) GTEST_SKIP() << "This file system keeps no such flags";

    const auto failure = FailureAs(writer, [is_link, is_mount_point, are_flags_unread] {
      ReadNoFlagsEvenWhereTheHostTellsThem(are_flags_unread);
      // The mount lasts as long as the writer's own view of the mounts.
      if (is_mount_point &&
          (!EnterPrivateMounts() || mount("given", "sticky/take", nullptr, MS_BIND, nullptr) != 0)) {
        _exit(2);
      }
      OutputFile output("sticky/take", is_link ? AtALink::Replace : AtALink::WriteBehind);
      output.Write(AsBytes("new take"));
      output.Commit();
    });
    EXPECT_EQ(failure, cause ? std::optional<std::string>(cause) : std::nullopt) << line;
    EXPECT_EQ(fs::is_symlink("sticky/take"), is_link && cause) << line;
    if (!fs::is_symlink("sticky/take")) {
      EXPECT_EQ(AsText(Get("sticky/take")), cause ? "earlier take" : "new take") << line;
    }
    if (leaves_draft) {
      EXPECT_THAT(Files("sticky"), ElementsAre(testing::MatchesRegex(R"(\.fernoks-[0-9]+-0\.tmp)"), "take"))
          << line;
    } else {
      EXPECT_THAT(Files("sticky"), ElementsAre("take")) << line;
    }
  }
  if (!not_here.empty())
    GTEST_SKIP() << "Passed over the cases that need what is not here: " << testing::PrintToString(not_here);
}

// Where a link leads is read from the link's own folder, and a chain of links is followed to its end, which
// alone is replaced.
TEST_F(DosFiles, AnOutputGoesBehindEveryLinkToTheFileAtItsEnd) {
  fs::create_directories("a/b");
  for (const char* file : {"real", "a/real", "a/b/real"}) Put(file, AsBytes("earlier"));
  fs::create_symlink("real", "a/near");
  fs::create_symlink("b/next", "a/first");
  fs::create_symlink("real", "a/b/next");
  const std::pair<const char*, const char*> cases[] = {{"a/near", "a/real"}, {"a/first", "a/b/real"}};
  for (const auto& [link, file] : cases) {
    WriteOnto(link);
    EXPECT_EQ(AsText(Get(file)), "new take") << link;
    Put(file, AsBytes("earlier"));
  }
  for (const char* file : {"real", "a/real", "a/b/real"}) EXPECT_EQ(AsText(Get(file)), "earlier") << file;
  for (const char* link : {"a/near", "a/first", "a/b/next"}) EXPECT_TRUE(fs::is_symlink(link)) << link;

  // Where the host protects links, as most do, a link that another user has put into a folder that all may
  // write to, as /tmp, is followed only by that user, at the end of a chain too: else it could lead the
  // superuser onto any file.
  if (geteuid() != kRoot) GTEST_SKIP() << "Only the superuser can hand links to other users";
  ProtectLinksEvenWhereTheHostDoesNot();
  fs::create_directory("open");
  fs::create_directory("mine");
  ASSERT_EQ(chmod("open", 01777), 0);
  ASSERT_EQ(chmod("mine", 0777), 0);
  Put("mine/take", AsBytes("earlier"));
  ASSERT_EQ(chown("mine/take", 1234, 1234), 0);
  ASSERT_EQ(chmod("mine/take", 0666), 0);
  fs::create_symlink("../mine/take", "open/planted");
  fs::create_symlink("planted", "open/first");
  ASSERT_EQ(lchown("open/planted", 1235, 1235), 0);
  const std::pair<Writer, const char*> writers[] = {
      {{kRoot, {}}, "open/planted"}, {{1234, {1234}}, "open/planted"}, {{kRoot, {}}, "open/first"}};
  for (const auto& [writer, link] : writers) {
    EXPECT_EQ(FailureAs(writer, [link] { WriteOnto(link); }),
              "Dem Verweis eines anderen in einem Verzeichnis, in das alle schreiben, wird nicht gefolgt")
        << writer.user << " " << link;
  }
  EXPECT_EQ(AsText(Get("mine/take")), "earlier");
  EXPECT_EQ(FailureAs({1235, {1235}}, [] { WriteOnto("open/planted"); }), std::nullopt);
  EXPECT_EQ(AsText(Get("mine/take")), "new take");
  ProtectLinksEvenWhereTheHostDoesNot(false);
}

// Where the flags cannot be read, a file is tried by opening it for writing, but never a FIFO: its reader
// would see a writer come and go (POLLHUP).
TEST_F(DosFiles, WhereTheFlagsAreUnreadAFifoIsNeverOpenedForWriting) {
  ASSERT_EQ(mkfifo("pipe", 0666), 0);
  const int reader = open("pipe", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ReadNoFlagsEvenWhereTheHostTellsThem();
  const auto failure = FailureOf([] { EraseFile("pipe"); });
  ReadNoFlagsEvenWhereTheHostTellsThem(false);
  EXPECT_EQ(failure, std::nullopt);
  pollfd events = {.fd = reader, .events = POLLIN};
  EXPECT_EQ(poll(&events, 1, 0), 0);
  close(reader);
}

// A pipe whose reading end this program holds would never give its bytes up; one whose writing end alone it
// holds has its reader elsewhere, and is written.
TEST_F(DosFiles, APipeIsRefusedOnlyWhereThisProgramReadsIt) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const std::string reading_end = "/proc/self/fd/" + std::to_string(ends[0]);
  EXPECT_THAT(FailureOf([&] { WriteOnto(reading_end); }),
              testing::Optional(HasSubstr("liest nur das Programm")));

  const pid_t reader = fork();
  if (reader == 0) {
    close(ends[1]);
    std::array<char, 64> heard = {};
    const ssize_t count = read(ends[0], heard.data(), heard.size());
    _exit(count == 8 && std::string_view(heard.data(), count) == "new take" ? 0 : 1);
  }
  close(ends[0]);
  EXPECT_EQ(FailureOf([&] { WriteOnto("/proc/self/fd/" + std::to_string(ends[1])); }), std::nullopt);
  close(ends[1]);
  int status = 0;
  waitpid(reader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
