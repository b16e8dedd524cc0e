// Installing the packages that the scripts need, against an apt-get that plays the parts of a package manager
// which is busy, offline or broken.
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/program_test.h"

namespace fs = std::filesystem;

namespace {

// Packages count as installed once a file of their name is in installed/. The apt-get logs each call, marked
// where it holds the tree's install lock (which a service that a package starts would keep), and does what
// the files in apt/ say: "lists-locked" fails this many updates on the lists' lock, and "update" and
// "install" hold the output and exit code of a call that fails, or of an install that ends with 0 having
// installed nothing. Like apt, it speaks the user's language
// unless told otherwise.
constexpr std::string_view kFakeDpkgQuery = R"(#!/bin/sh
for package; do :; done
if [ -e "$FAKE/installed/$package" ]; then echo installed; else echo not-installed; fi
)";

constexpr std::string_view kFakeAptGet = R"sh(#!/bin/bash
while [[ $1 == -o ]]; do
  # apt's progress, where asked for.
  [[ $2 != APT::Status-Fd=* ]] || echo "pmstatus:sox:50.0000:Unpacking sox (amd64)" >&"${2#*=}"
  shift 2
done
holding=
for open_file in /proc/$$/fd/*; do
  [[ $(readlink "$open_file") == */build/.install-lock ]] && holding=" (holding the install lock)"
done
echo "$*$holding" >>"$FAKE/apt/calls"
case ${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}} in
  C | C.* | POSIX) say() { cat; } ;;
  *) say() { sed 's/Failed to fetch/Fehlschlag beim Holen von/; s/Could not get lock/Sperre konnte nicht erlangt werden/'; } ;;
esac
if [[ $1 == update && -s $FAKE/apt/lists-locked ]]; then
  left=$(<"$FAKE/apt/lists-locked")
  ((left == 0)) || { echo $((left - 1)) >"$FAKE/apt/lists-locked"
    say < "$FAKE/apt/lists-lock-says"
    exit 100; }
fi
if [[ -e $FAKE/apt/$1 ]]; then say <"$FAKE/apt/$1"; exit "$(<"$FAKE/apt/$1-code")"; fi
# "interrupted" holds what the install does on Ctrl+C: die of it, or "finish" its step first.
if [[ $1 == install && -e $FAKE/apt/interrupted ]]; then
  # A bash whose foreground program ends well as Ctrl+C comes takes it as handled, so it dies by a trap too.
  if [[ $(<"$FAKE/apt/interrupted") == die ]]; then
    trap 'trap - INT && kill -INT $$' INT
  else
    trap 'echo finished >"$FAKE/apt/interrupted"' INT
  fi
  touch "$FAKE/apt/started"
  until [[ $(<"$FAKE/apt/interrupted") == finished ]]; do sleep 0.01; done
fi
[[ $1 == install ]] && for package in "${@:2}"; do [[ $package == -* ]] || touch "$FAKE/installed/$package"; done
exit 0
)sh";

constexpr std::string_view kListsLockHeld =
    "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 99 (apt-get)\n"
    "E: Unable to lock directory /var/lib/apt/lists/\n";

constexpr std::string_view kWaiting = "Waiting for another package installation to finish.";

// The user other than root that Bash runs as where asked, when the test is root.
constexpr uid_t kNobody = 65534;

class SetupTest : public ProgramTest {
 protected:
  SetupTest() { Prepare(); }

  // The tree's set-up script, the fakes, and nothing installed.
  static void Prepare() {
    Clear();
    fs::create_directories("scripts");
    fs::copy_file(std::string(SOURCE_DIRECTORY) + "/scripts/setup.sh", "scripts/setup.sh");
    fs::create_directories("installed");
    fs::create_directories("apt");
    fs::create_directories("bin");
    PutProgram("bin/apt-get", kFakeAptGet);
    PutProgram("bin/dpkg-query", kFakeDpkgQuery);
    PutProgram("bin/sudo", "#!/bin/sh\nexec \"$@\"\n");
    Put("apt/lists-lock-says", AsBytes(kListsLockHeld));
  }

  static void PutProgram(const std::string& name, std::string_view text) {
    Put(name, AsBytes(text));
    fs::permissions(name, fs::perms::owner_all);
  }

  // A call of apt-get that fails with this output and exit code.
  static void Fail(const std::string& command, std::string_view output, int code = 100) {
    Put("apt/" + command, AsBytes(output));
    Put("apt/" + command + "-code", AsBytes(std::to_string(code)));
  }

  // Where the test is root, gives every file here so far to the user that Bash runs as where asked.
  void GiveToUser() const {
    if (geteuid() != 0) return;
    fs::permissions(fs::path(Outside("")).parent_path(), fs::perms::others_exec, fs::perm_options::add);
    Run({"chown", "-R", std::to_string(kNobody) + ":" + std::to_string(kNobody), "."});
  }

  // Runs a script of bash lines after setup.sh, in which the host's package locks are out of reach, for a
  // user whose language is German; where asked, as a user other than root (see GiveToUser), and inside the
  // command `around`, which runs the rest as its arguments.
  Outcome Bash(const std::string& lines, bool as_user = false, const Words& around = {}) const {
    const std::string here = fs::current_path();
    Words command = {"bash", "-c", "set -euo pipefail; source scripts/setup.sh; package_locks=(); " + lines};
    if (as_user && geteuid() == 0) {
      const std::string id = std::to_string(kNobody);
      command.insert(command.begin(), {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
    }
    command.insert(command.begin(), around.begin(), around.end());
    return Run(command,
               {.environment = {
                    {"FAKE", here}, {"PATH", here + "/bin:" + getenv("PATH")}, {"LANG", "de_DE.UTF-8"}}});
  }

  // A project of one target, "hello", and one test, with the tree's presets.
  static void PutProject() {
    Put("CMakeLists.txt", AsBytes(R"(cmake_minimum_required(VERSION 3.21)
project(hello NONE)
add_custom_target(hello ALL COMMAND ${CMAKE_COMMAND} -E touch hello)
enable_testing()
add_test(NAME hello COMMAND ${CMAKE_COMMAND} -E true)
)"));
    fs::copy_file(std::string(SOURCE_DIRECTORY) + "/CMakePresets.json", "CMakePresets.json");
    fs::copy_file(std::string(SOURCE_DIRECTORY) + "/run-tests", "run-tests");
  }

  static std::string Calls() { return fs::exists("apt/calls") ? AsText(Get("apt/calls")) : ""; }
};

TEST_F(SetupTest, WaitsWhileAnotherProgramHoldsTheListsLock) {
  Put("apt/lists-locked", AsBytes("1"));
  const Outcome outcome = Bash("require cmake sox");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "Installing cmake sox\n" + std::string(kWaiting) + "\n");
  EXPECT_EQ(Calls(), "update\nupdate\ninstall --yes --no-install-recommends cmake sox\n");
}

// After ten minutes, the lock's holder is named as apt names it, from apt's words or from the kernel's list.
TEST_F(SetupTest, NamesTheHolderOfALockHeldPastTheWait) {
  const struct {
    std::string lock_says, says;
  } cases[] = {
      {std::string(kListsLockHeld), "/var/lib/apt/lists/lock is still held by process 99 (apt-get)."},
      {"E: Could not get lock /var/lib/dpkg/lock-frontend - open (11: Resource temporarily unavailable)\n",
       "/var/lib/dpkg/lock-frontend is still held by another program."},
  };
  for (const auto& row : cases) {
    Prepare();
    Put("apt/lists-locked", AsBytes("1000"));
    Put("apt/lists-lock-says", AsBytes(row.lock_says));
    const Outcome outcome = Bash("package_lock_wait=0; require cmake sox");
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.err,
              "Installing cmake sox\nCould not install cmake sox: after ten minutes, " + row.says + "\n");
  }
}

// A lock counts while a program holds it. A lock file that is not there, as after the package lists were
// removed, is held by nobody, whatever other locks the kernel lists (the tree's own install lock among them).
TEST_F(SetupTest, ALockFileCountsOnlyWhileAProgramHoldsIt) {
  const std::string lock = fs::current_path() / "lists" / "lock";
  const struct {
    std::string make;
    int exit_code;
    std::string says, calls;
  } cases[] = {
      {"", 0, "", "update\ninstall --yes --no-install-recommends cmake\n"},
      {"mkdir lists && touch lists/lock", 0, "", "update\ninstall --yes --no-install-recommends cmake\n"},
      {"mkdir lists && touch lists/lock\n"
       "LC_ALL=C perl -e 'use Fcntl \":flock\"; open(F, \">\", \"lists/lock\"); flock(F, LOCK_EX); sleep 60' "
       ">/dev/null &\n"
       "perl=$! && trap 'kill $perl' EXIT && echo -n $perl\n"
       "until ! flock --nonblock lists/lock true; do sleep 0.01; done",
       1,
       "Could not install cmake: after ten minutes, " + lock + " is still held by process HOLDER (perl).\n",
       ""},
  };
  for (const auto& row : cases) {
    Prepare();
    const Outcome outcome =
        Bash(row.make + "\npackage_locks=(" + lock + "); package_lock_wait=0; require cmake");
    std::string says = row.says;
    if (const size_t holder = says.find("HOLDER"); holder != std::string::npos)
      says.replace(holder, 6, outcome.out);
    EXPECT_EQ(outcome.exit_code, row.exit_code) << row.make;
    EXPECT_EQ(outcome.err, "Installing cmake\n" + says) << row.make;
    EXPECT_EQ(Calls(), row.calls) << row.make;
  }
}

// sudo asks on the terminal and gives its own reason; apt-get is not tried.
TEST_F(SetupTest, SaysWhenSudoRefuses) {
  PutProgram("bin/sudo", "#!/bin/sh\necho 'Sorry, user nobody may not run sudo.' >&2\nexit 1\n");
  GiveToUser();
  const Outcome outcome = Bash("require cmake sox", true);
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err,
            "Installing cmake sox\nSorry, user nobody may not run sudo.\n"
            "Could not install cmake sox: sudo did not let us act as root.\n");
  EXPECT_EQ(Calls(), "");
}

TEST_F(SetupTest, NamesWhatFailed) {
  // apt's lines for the first `count` packages that could not be downloaded.
  const auto fetch_failed = [](int count) {
    std::string lines;
    for (int number = 1; number <= count; ++number) {
      lines += "E: Failed to fetch http://mirror/pool/p" + std::to_string(number) + ".deb\n";
    }
    return lines;
  };
  const std::string unreachable =
      "W: Failed to fetch http://mirror/dists/bookworm/InRelease  Temporary failure\n";
  const std::string archives = "E: Unable to fetch some archives, maybe run apt-get update?\n";
  const struct {
    std::string update, install;
    int update_code;
    std::string says;
  } cases[] = {
      {"", fetch_failed(5) + archives, 0,
       fetch_failed(3) +
           "... and 2 more like these\nCould not install cmake sox: 5 packages could not be downloaded.\n"},
      {"", fetch_failed(4) + archives, 0,
       fetch_failed(3) +
           "... and 1 more like these\nCould not install cmake sox: 4 packages could not be downloaded.\n"},
      {"", fetch_failed(3) + archives, 0,
       fetch_failed(3) + "Could not install cmake sox: 3 packages could not be downloaded.\n"},
      // Old lists, read when the mirror could not be reached: the downloads are what failed.
      {unreachable, fetch_failed(1) + archives, 0,
       fetch_failed(1) + "Could not install cmake sox: 1 package could not be downloaded.\n"},
      {unreachable, "E: Unable to locate package cmake\n", 0,
       unreachable + "Could not install cmake sox: the package lists could not be read.\n"},
      {"E: The repository is not signed.\n", "", 100,
       "E: The repository is not signed.\nCould not read the package lists.\n"},
      {"", "E: Sub-process /usr/bin/dpkg returned an error code (1)\n", 0,
       "E: Sub-process /usr/bin/dpkg returned an error code (1)\nCould not install cmake sox.\n"},
  };
  for (const auto& row : cases) {
    Prepare();
    if (!row.update.empty()) Fail("update", row.update, row.update_code);
    if (!row.install.empty()) Fail("install", row.install);
    const Outcome outcome = Bash("require cmake sox");
    EXPECT_EQ(outcome.exit_code, 1) << row.says;
    EXPECT_EQ(outcome.err, "Installing cmake sox\n" + row.says);
  }
}

// An apt-get cut short may end with 0; the packages are looked for again, so that set-up ends there.
TEST_F(SetupTest, FindsThePackagesThatAnInstallLeftOut) {
  Fail("install", "Unpacking cmake (3.25.1-1) ...\n", 0);
  const Outcome outcome = Bash("require cmake sox; echo went on");
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "Installing cmake sox\nUnpacking cmake (3.25.1-1) ...\n"
            "Could not install cmake sox: apt-get ended without an error, but did not install them. Run the "
            "command "
            "again; where that does not help, install them with apt-get yourself, which says why not.\n");
}

// Ctrl+C during an install says at once that apt-get finishes its step, and once it has, what it left; then
// set-up ends by the signal.
TEST_F(SetupTest, SaysWhatACtrlCDuringTheInstallDoes) {
  const std::string stopping =
      "Installing cmake sox\nStopping once apt-get has finished the step that it is in.\n";
  const struct {
    std::string apt_does, says;
  } cases[] = {
      {"finish", stopping + "Stopped, with everything installed: cmake sox.\n"},
      {"die", stopping + "Stopped. Not installed yet: cmake sox (the next run installs what is missing).\n"},
  };
  for (const auto& row : cases) {
    Prepare();
    Put("apt/interrupted", AsBytes(row.apt_does));
    // With job control, the set-up runs in a process group of its own, as at a terminal, where Ctrl+C
    // signals the whole group.
    const Outcome outcome = Bash(R"(
      set -m
      (require cmake sox; echo went on) 2>said &
      until [[ -e apt/started ]]; do sleep 0.01; done
      kill -INT -$!
      wait $! || echo "ended with $?"
      cat said)");
    EXPECT_EQ(outcome.out, "ended with 130\n" + row.says) << row.apt_does;
  }
}

// Progress is shown where standard error is a terminal alone, on one line that the next overwrites and the
// end clears: apt's own, and the count of steps that the build has done.
TEST_F(SetupTest, ShowsHowFarItIsOnATerminalOnly) {
  const Words terminal = {"bash", "-c", "exec script --quiet --return --command \"${*@Q}\" /dev/null",
                          "bash"};
  for (const bool on_terminal : {false, true}) {
    Prepare();
    PutProject();
    const Outcome outcome = Bash("require sox && build hello", false, on_terminal ? terminal : Words{});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    const std::string shown = outcome.out + outcome.err;
    if (on_terminal) {
      EXPECT_THAT(shown, testing::HasSubstr("\r\x1b[K50% Unpacking sox (amd64)\r\x1b[K"));
      EXPECT_THAT(shown, testing::ContainsRegex("\r\x1b\\[KBuilding: 1 of 1 steps done\r\x1b\\[K"));
    } else {
      EXPECT_EQ(outcome.err, "Installing sox\nBuilding; the first time takes a moment.\n");
    }
  }
}

// A second ./run of the same tree waits for the first one's install, and then finds the packages there.
TEST_F(SetupTest, ASecondInstallOfTheTreeWaitsForTheFirst) {
  const Outcome outcome = Bash(R"(
    mkdir -p build && exec 3>build/.install-lock && flock 3
    require cmake 2>second 3>&- &
    for ((turn = 0; turn < 600; turn++)); do grep -q Waiting second && break; sleep 0.05; done
    touch installed/cmake
    exec 3>&-
    wait $!
    cat second)");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, std::string(kWaiting) + "\n");
  EXPECT_EQ(Calls(), "");
}

// The ways in which a build/ is made: by set-up, by a plain `cmake -B build` (Unix Makefiles), and by one
// that found no make, which leaves a cache that names a build program and no build files.
constexpr std::string_view kByPreset = "configure release >/dev/null";
constexpr std::string_view kByPlainCmake = "env -u CMAKE_GENERATOR cmake -B build >/dev/null";
constexpr std::string_view kByPlainCmakeWithoutMake =
    "! env -u CMAKE_GENERATOR PATH=$PWD/nowhere \"$(command -v cmake)\" -B build >/dev/null 2>&1 &&\n"
    "grep -qx 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' build/CMakeCache.txt";

// A first configure cut short, during its generate step or for want of a build program, leaves build/
// without build files; the next ./run or ./run-tests configures again.
TEST_F(SetupTest, RepairsAConfigureCutShort) {
  // ./run-tests runs a set-up of its own, which finds everything installed and no package lock to wait for.
  const std::string run_tests =
      "touch \"${build_packages[@]/#/installed/}\" \"${test_packages[@]/#/installed/}\"; ./run-tests";
  const struct {
    std::string_view make;
    std::string cut_short, command;
  } cases[] = {
      {kByPreset, "rm build/build.ninja", "build hello"},
      {kByPreset, "rm build/build.ninja", run_tests},
      {kByPlainCmakeWithoutMake, "", "build hello"},
      {kByPlainCmakeWithoutMake, "", run_tests},
  };
  for (const auto& row : cases) {
    Prepare();
    PutProject();
    ASSERT_EQ(Bash(std::string(row.make)).exit_code, 0) << row.make;
    if (!row.cut_short.empty()) {
      ASSERT_EQ(Bash(row.cut_short).exit_code, 0);
    }
    const Outcome outcome = Bash(row.command);
    EXPECT_EQ(outcome.exit_code, 0) << row.make << "; " << row.command << "\n" << outcome.err;
    EXPECT_TRUE(fs::exists("build/hello")) << row.make << "; " << row.command;
  }
}

// Set-up asks for the build program of the build/ in hand: make for a plain `cmake -B build`, else Ninja,
// which set-up configures with, also where such a build/ found no make and is configured afresh.
TEST_F(SetupTest, AsksForTheBuildProgramThatBuildUses) {
  const struct {
    std::string_view make;
    std::string asks;
  } cases[] = {
      {"", "ninja-build"},
      {kByPreset, "ninja-build"},
      {kByPlainCmake, "make"},
      {kByPlainCmakeWithoutMake, "ninja-build"},
  };
  for (const auto& row : cases) {
    Prepare();
    PutProject();
    const Outcome outcome =
        Bash(std::string(row.make) +
             "\ntouch \"${build_packages[@]/#/installed/}\"; rm -f installed/make installed/ninja-build"
             "\nsource scripts/setup.sh; require \"${build_packages[@]}\"");
    EXPECT_EQ(outcome.exit_code, 0) << row.make << "\n" << outcome.err;
    EXPECT_EQ(Calls(), "update\ninstall --yes --no-install-recommends " + row.asks + "\n") << row.make;
  }
}

// After a `sudo ./run`, build/ or a lock in it is root's; the user is told the line that gives it back, and
// that line, typed, lets the next run build.
TEST_F(SetupTest, NamesABuildDirectoryThatIsNotTheUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root can give a file to another user.";
  const std::string build = fs::current_path() / "build";
  const std::string user = std::string(getpwuid(kNobody)->pw_name) + ":" + getgrgid(kNobody)->gr_name;
  const struct {
    std::string roots, command;
  } cases[] = {
      {build, "build hello"},
      {build, "require cmake"},
      {build + "/.lock", "build hello"},
  };
  for (const auto& row : cases) {
    Prepare();
    PutProject();
    fs::create_directory("build");
    Put("build/.lock", {});
    GiveToUser();
    Run({"chown", "-R", "root:root", row.roots});
    const Outcome outcome = Bash(row.command, true);
    EXPECT_EQ(outcome.exit_code, 1) << row.roots;
    EXPECT_EQ(outcome.err, "Cannot write to " + row.roots +
                               ", which is root's. Make build/ yours again with:\n"
                               "  sudo chown -R " +
                               user + " " + build + "\n");
    const std::string offered = outcome.err.substr(outcome.err.rfind("\n  ") + 3);
    ASSERT_EQ(Bash(offered).exit_code, 0) << offered;
    EXPECT_EQ(Bash(row.command, true).exit_code, 0) << row.command << "\n" << outcome.err;
  }
}

// A user that the system has no name for, as in a container, is given back a folder by the numbers.
TEST_F(SetupTest, GivesBackAFolderToAUserWithoutAName) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root can act as a user without a name.";
  if (getpwuid(4321) != nullptr || getgrgid(4321) != nullptr) GTEST_SKIP() << "Id 4321 has a name here.";
  for (const auto& path : {fs::path(Outside("")).parent_path(), fs::path("."), fs::path("bin/sudo")}) {
    fs::permissions(path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  }
  const Outcome outcome = Bash(
      "setpriv --reuid=4321 --regid=4321 --clear-groups bash -c "
      "'source scripts/setup.sh && say_give_back \"Cannot write to the folder\" /some/folder'");
  EXPECT_EQ(outcome.err, "Cannot write to the folder with:\n  sudo chown -R 4321:4321 /some/folder\n");
}

// A clone where build/ cannot be made is named with what to do, and the line offered, typed, lets the run
// build.
TEST_F(SetupTest, NamesAFolderWhereBuildCannotBeMade) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root can give a folder to another user.";
  const std::string here = fs::current_path();
  const std::string user = std::string(getpwuid(kNobody)->pw_name) + ":" + getgrgid(kNobody)->gr_name;
  const std::string cannot = "Cannot make build/ in " + here + ", which is ";
  const std::string elsewhere = "Clone the project where you can write";
  // A read-only view of this folder, as a read-only mount gives.
  const Words read_only = {"unshare",
                           "--mount",
                           "--propagation",
                           "private",
                           "sh",
                           "-c",
                           "mount --bind . . && mount -o remount,bind,ro . && cd . && exec \"$@\"",
                           "sh"};
  const struct {
    std::string make;
    Words around;
    std::string says;
  } cases[] = {
      {"chown root .",
       {},
       cannot + "root's. " + elsewhere + ", or make the clone yours with:\n  sudo chown -R " + user + " " +
           here + "\n"},
      {"chmod a-w .",
       {},
       cannot + "not writable. " + elsewhere + ", or make that folder writable with:\n  chmod u+w " + here +
           "\n"},
      {"touch build && chown nobody build",
       {},
       "Cannot make build/ in " + here +
           ": a file of that name is in the way. Move it aside, such as with:\n  mv " + here + "/build " +
           here + "/build.old\n"},
      {"", read_only, cannot + "on a read-only file system. " + elsewhere + ", and run it there.\n"},
      {"mkdir build && chown nobody build", read_only,
       "Cannot write to " + here + "/build, which is on a read-only file system. " + elsewhere +
           ", and run it there.\n"},
  };
  for (const auto& row : cases) {
    Prepare();
    PutProject();
    GiveToUser();
    if (!row.make.empty()) Run({"sh", "-c", row.make});
    const Outcome outcome = Bash("build hello", true, row.around);
    // In a plain chroot, whose / is no mount point, the mounts cannot be made private.
    if (!row.around.empty() && (outcome.err.starts_with("unshare:") || outcome.err.starts_with("mount:"))) {
      GTEST_SKIP() << "No read-only view of a folder can be made here: " << outcome.err;
    }
    EXPECT_EQ(outcome.exit_code, 1) << row.says;
    EXPECT_EQ(outcome.err, row.says);
    EXPECT_EQ(fs::is_directory("build"), row.make.starts_with("mkdir")) << row.says;
    if (row.around.empty()) {
      const std::string offered = outcome.err.substr(outcome.err.rfind("\n  ") + 3);
      ASSERT_EQ(Bash(offered, !offered.starts_with("sudo")).exit_code, 0) << offered;
      EXPECT_EQ(Bash("build hello", true).exit_code, 0) << offered;
      EXPECT_TRUE(fs::exists("build/hello")) << offered;
    }
  }
}

}  // namespace
