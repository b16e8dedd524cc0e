// Installing the packages that the scripts need, against an apt-get that plays the parts of a package manager
// which is busy, offline or broken.
#include <filesystem>

#include "tests/support/program_test.h"

namespace fs = std::filesystem;

namespace {

// Packages count as installed once a file of their name is in installed/. The apt-get logs each call and
// does what the files in apt/ say: "lists-locked" fails this many updates on the lists' lock, and "update"
// and "install" hold the output and exit code of a call that fails.
constexpr std::string_view kFakeDpkgQuery = R"(#!/bin/sh
for package; do :; done
if [ -e "$FAKE/installed/$package" ]; then echo installed; else echo not-installed; fi
)";

constexpr std::string_view kFakeAptGet = R"sh(#!/bin/bash
while [[ $1 == -o ]]; do shift 2; done
echo "$*" >>"$FAKE/apt/calls"
if [[ $1 == update && -s $FAKE/apt/lists-locked ]]; then
  left=$(<"$FAKE/apt/lists-locked")
  ((left == 0)) || { echo $((left - 1)) >"$FAKE/apt/lists-locked"
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 99 (apt-get)"
    echo "E: Unable to lock directory /var/lib/apt/lists/"
    exit 100; }
fi
if [[ -e $FAKE/apt/$1 ]]; then cat "$FAKE/apt/$1"; exit "$(<"$FAKE/apt/$1-code")"; fi
[[ $1 == install ]] && for package in "${@:2}"; do [[ $package == -* ]] || touch "$FAKE/installed/$package"; done
exit 0
)sh";

constexpr std::string_view kWaiting = "Waiting for another package installation to finish.";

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

  // Runs a script of bash lines after setup.sh, in which the host's package locks are out of reach.
  Outcome Bash(const std::string& lines) const {
    const std::string here = fs::current_path();
    return Run({"bash", "-c", "set -euo pipefail; source scripts/setup.sh; package_locks=(); " + lines},
               {.environment = {{"FAKE", here}, {"PATH", here + "/bin:" + getenv("PATH")}}});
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

}  // namespace
