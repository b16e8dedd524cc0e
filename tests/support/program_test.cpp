/*
 * Runs a program in a child process inside a fresh temporary directory and gathers its output,
 * errors and way of ending. The constructor makes the work directory current, so plain file names
 * in tests and programs mean the same place, and the destructor removes it all. Run forks, Execute
 * prepares and replaces the child, and CollectOutput drains its output before Run waits for it.
 * The current directory belongs to the whole process, so fixtures cannot overlap.
 */
#include "tests/support/program_test.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// A program that hangs is ended by SIGALRM, and its test fails.
constexpr unsigned kPatienceSeconds = 60;

// The pointers lead into `words`, which must outlive them unchanged. exec needs the null at the
// end.
std::vector<char*> Pointers(Words& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

Words Environment(const RunOptions& options, const std::string& temporary_directory) {
  // insert leaves existing names alone, so a test's own values win over the defaults below.
  // Nothing else is inherited from the test process.
  auto variables = options.environment;
  // Our programs come first, also for a line that a shell reads.
  variables.insert({{"PATH", std::string(PROGRAM_DIRECTORY) + ":" + getenv("PATH")},
                    {"TMPDIR", temporary_directory},
                    {"FERNOKS_AUDIO", "none"},
                    {"COMSPEC", "/bin/true"},
                    {"ASAN_OPTIONS", "abort_on_error=1"},
                    {"UBSAN_OPTIONS", "abort_on_error=1"}});
  Words words;
  for (const auto& [name, value] : variables) words.push_back(name + "=" + value);
  return words;
}

[[noreturn]] void Execute(Words command, Words environment, const RunOptions& options) {
  // execvpe searches the caller's PATH, not the one in the new environment, so our own programs
  // are looked up here. An absolute command replaces the directory and stays as it is.
  const fs::path own = fs::path(PROGRAM_DIRECTORY) / command[0];
  if (fs::exists(own)) command[0] = own;
  if (options.file_size_limit) {
    const rlimit limit = {*options.file_size_limit, *options.file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // An ignored signal would stay ignored through exec, and the child would never die of it.
  if (options.signal != 0) std::signal(options.signal, SIG_DFL);
  alarm(kPatienceSeconds);
  execvpe(command[0].c_str(), Pointers(command).data(), Pointers(environment).data());
  // Reached only if exec failed. _exit keeps the child from flushing buffers and running exit
  // handlers copied from the parent.
  _exit(127);
}

std::string CollectOutput(int pipe_end, pid_t child, const RunOptions& options) {
  std::string out;
  bool signal_is_due = !options.signal_after.empty();
  std::array<char, 65536> block;
  for (ssize_t count = 0; (count = read(pipe_end, block.data(), block.size())) > 0;) {
    out.append(block.data(), count);
    // Searches everything so far, as the text may be split between two reads.
    if (signal_is_due && out.find(options.signal_after) != std::string::npos) {
      kill(child, options.signal);
      signal_is_due = false;
    }
  }
  return out;
}

}  // namespace

ProgramTest::ProgramTest() {
  std::string name = fs::temp_directory_path() / "fernoks-test-XXXXXX";
  root_ = mkdtemp(name.data());
  fs::create_directory(root_ / "work");
  fs::create_directory(root_ / "tmp");
  fs::current_path(root_ / "work");
}

ProgramTest::~ProgramTest() {
  // Steps out of the tree before it is deleted.
  fs::current_path(root_.parent_path());
  fs::remove_all(root_);
}

Outcome ProgramTest::Run(const Words& command, const RunOptions& options) const {
  Put(Outside("stdin"), AsBytes(options.input));
  std::array<int, 2> out = {};
  std::array<int, 2> idle = {};
  // Without O_CLOEXEC the program would inherit the pipe ends; the copies that dup2 makes stay
  // open.
  EXPECT_TRUE(pipe2(out.data(), O_CLOEXEC) == 0 && pipe2(idle.data(), O_CLOEXEC) == 0);
  const pid_t child = fork();
  if (child == 0) {
    // With a signal due, input comes from a pipe that is never written or closed before the child
    // ends, so the program waits instead of seeing the end of its input.
    dup2(options.signal_after.empty() ? open(Outside("stdin").c_str(), O_RDONLY) : idle[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(creat(Outside("stderr").c_str(), 0600), STDERR_FILENO);
    Execute(command, Environment(options, Outside("tmp")), options);
  }
  // While the parent held this end, reading would never reach the end of the output.
  close(out[1]);
  Outcome outcome = {.out = CollectOutput(out[0], child, options)};
  int status = 0;
  waitpid(child, &status, 0);
  for (const int end : {out[0], idle[0], idle[1]}) close(end);

  outcome.err = AsText(Get(Outside("stderr")));
  if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  // Every run is checked, so a crash fails the test even where the caller ignores the outcome.
  EXPECT_EQ(outcome.signal, options.signal) << testing::PrintToString(command) << "\n" << outcome.err;
  return outcome;
}

void ProgramTest::Put(const std::string& name, const ByteBuffer& content) {
  fs::create_directories(fs::absolute(name).parent_path());
  std::ofstream(name, std::ios::binary) << AsText(content);
}

ByteBuffer ProgramTest::Get(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  EXPECT_TRUE(file) << name << " is missing";
  std::ostringstream content;
  content << file.rdbuf();
  return AsBytes(content.view());
}

Words ProgramTest::Files(const std::string& directory) {
  Words names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
  // A directory is listed in no particular order.
  std::sort(names.begin(), names.end());
  return names;
}

void ProgramTest::Clear() {
  for (const std::string& name : Files()) fs::remove_all(name);
}

ByteBuffer AsBytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string AsText(Bytes bytes) { return {bytes.begin(), bytes.end()}; }

ByteBuffer operator+(ByteBuffer first, const ByteBuffer& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

ByteBuffer Noise(size_t size, uint32_t seed) {
  // The standard fixes this generator's sequence, so a seed gives the same bytes everywhere.
  std::mt19937 random(seed);
  ByteBuffer bytes(size);
  for (uint8_t& byte : bytes) byte = random();
  return bytes;
}
