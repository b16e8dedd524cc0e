/*
 * Tests what the converters have in common, mostly through tirvan, which turns 16-bit WAVs into
 * 8-bit ones. The tests cover how outputs are named, when data goes to standard output, what
 * remains after a failure and how pipes, devices and links are treated. Most compare the whole
 * list of files afterwards, so a stray temporary file fails them as well as a wrong result.
 */
#include <filesystem>

#include "tests/support/traced_calls.h"
#include "tests/support/wav_fixtures.h"

namespace fs = std::filesystem;

namespace {

// Holds the samples 0x0000 and 0x1234, low byte first; in 8 bits they become 0x80 and 0x92.
const ByteBuffer kSource = Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16);
const ByteBuffer kResult = Wav({0x80, 0x92});

}  // namespace

using ConverterFrame = ProgramTest;

TEST_F(ConverterFrame, NamesItsOutputsAndLeavesItsInputsAlone) {
  // Typed names match in any case, but the output takes the spelling of the file found. It lands
  // in the current directory, even for an input in sub. An existing file whose name begins with a
  // dash is an input, while "/x" is not taken for an output name.
  const struct {
    Words inputs, parameters, outputs;
  } cases[] = {
      {{"Boom.w16"}, {"boom"}, {"Boom.wav"}},
      {{"a.w16"}, {"a", "out"}, {"out.wav"}},
      {{"a.w16"}, {"a", "/x"}, {"a.wav"}},
      {{"a.w16"}, {"a", "/dev/null"}, {}},
      {{"sub/a long.näme.w16"}, {"SUB\\*"}, {"a long.näme.wav"}},
      {{"a.w16", "b.w16"}, {"*"}, {"a.wav", "b.wav"}},
      {{"a.w16", "b.w16"}, {"a.w16", "b.w16"}, {"a.wav", "b.wav"}},
      {{"-a.w16", "b.w16"}, {"-a.w16", "b.w16"}, {"-a.wav", "b.wav"}},
      {{"a.w16", "b.w16"}, {"a.w16", "all"}, {"all.wav"}},
      {{"a.w16", "b.txt", "c.W16"}, {"a.w16", "b.txt", "c.W16"}, {"a.wav", "c.wav"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::PrintToString(row.parameters));
    Clear();
    for (const auto& name : row.inputs) Put(name, kSource);
    const size_t files_before = Files().size();
    Words command = row.parameters;
    command.insert(command.begin(), "tirvan");
    EXPECT_EQ(Run(command).exit_code, 0);
    for (const auto& name : row.inputs) EXPECT_EQ(Get(name), kSource);
    for (const auto& name : row.outputs) EXPECT_EQ(Get(name), kResult);
    // The count catches files that no row names, such as scraps or an output made despite
    // /dev/null.
    EXPECT_EQ(Files().size(), files_before + row.outputs.size());
  }
}

TEST_F(ConverterFrame, ReplacesAnOutputThatDiffersOnlyInCase) {
  Put("boom.w16", kSource);
  // The default name boom.wav matches this file apart from case. Its content is replaced under the
  // old spelling, so no second file appears beside it.
  Put("BOOM.WAV", {1});
  EXPECT_EQ(Run({"tirvan", fs::absolute("boom.w16")}).out,
            " -=> Fernoks Wav 16bit auf 8bit v1.02 <=-\nBOOM.W16        -> OK\n");
  EXPECT_THAT(Files(), ElementsAre("BOOM.WAV", "boom.w16"));
  EXPECT_EQ(Get("BOOM.WAV"), kResult);
}

TEST_F(ConverterFrame, SendsDataAloneToStandardOutputRatherThanOntoAnInput) {
  Put("a.wav", kSource);
  fs::create_symlink("a.wav", "soft.lnk");
  fs::create_hard_link("a.wav", "hard.lnk");
  // The empty name leads to the default, a.wav, and the next four also reach the input, two of
  // them through links. Comparing names alone would miss the links.
  for (const char* output : {"", "A.WAV", "./a", "soft.lnk", "hard.lnk", "/dev/stdout"}) {
    const Outcome run = Run({"tirvan", "a.wav", output});
    EXPECT_EQ(run.out, AsText(kResult)) << output;
    // The banner moves to standard error, since any text on standard output would spoil the WAV
    // there.
    EXPECT_THAT(run.err, StartsWith(" -=> Fernoks")) << output;
    EXPECT_EQ(Get("a.wav"), kSource) << output;
  }
}

TEST_F(ConverterFrame, KeepsTheEarlierOutputWhenAConversionFails) {
  // Gives 50000 bytes of output, far above the limit of 4096, so the write fails midway.
  Put("big.w16", Wav(Noise(100000), 8000, 16));
  Put("bad.w16", Noise(100));
  Put("out.wav", {1});

  const Outcome full = Run({"tirvan", "big", "out"}, {.file_size_limit = 4096});
  EXPECT_EQ(full.exit_code, 101);
  EXPECT_THAT(full.err, StartsWith("Laufzeitfehler 101 bei out.wav: "));
  EXPECT_THAT(full.out, Not(HasSubstr("OK")));
  EXPECT_EQ(Run({"tirvan", "bad", "out"}).exit_code, 2);
  const Outcome nowhere = Run({"tirvan", "big", "nowhere/out"});
  EXPECT_THAT(nowhere.out, EndsWith("\nFehler: Das Verzeichnis nowhere/ gibt es nicht.\n"));
  EXPECT_EQ(nowhere.exit_code, 2);
  // Writes to /dev/full fail on Linux as if the disk had no space left.
  EXPECT_EQ(Run({"tirvan", "big", "/dev/full"}).exit_code, 101);

  // out.wav was the target of several failed runs and must still hold its first byte, so a result
  // may replace it only once complete.
  EXPECT_THAT(Get("out.wav"), ElementsAre(1));
  EXPECT_THAT(Files(), ElementsAre("bad.w16", "big.w16", "out.wav"));
}

TEST_F(ConverterFrame, SaysWhereTheFolderCouldNotBeFlushedBehindTheNewFile) {
  if (!CanTrace()) GTEST_SKIP() << "strace cannot trace here";
  Put("big.w16", Wav(Noise(1000), 8000, 16));
  Put("out.wav", {1});
  // Kept outside the working directory, or the log would turn up in the file list below.
  const std::string log = Outside("calls.log");
  ASSERT_EQ(Run({"strace", "-f", "-o", log, "-e", "trace=openat", "tirvan", "big", "out"},
                {.environment = {kNoLeakCheck}})
                .exit_code,
            0);
  // The first run succeeds and only counts the calls. The last openat must be the one that opens
  // the folder, as the second run fails exactly that call by its number; an open added after it
  // would shift the target.
  const auto calls = TracedCalls(log);
  ASSERT_TRUE(calls);
  ASSERT_THAT(calls->back(), HasSubstr("O_DIRECTORY"));
  const std::string last_open = "inject=openat:error=EIO:when=" + std::to_string(calls->size());
  const Outcome run =
      Run({"strace", "-f", "-o", "/dev/null", "-e", "trace=openat", "-e", last_open, "tirvan", "big", "out"},
          {.environment = {kNoLeakCheck}});
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_THAT(run.err, HasSubstr("Laufzeitfehler 101 bei out.wav: Das Verzeichnis ließ sich nicht auf den "
                                 "Datenträger bringen (Ein-/Ausgabefehler); die neue Datei steht"));
  // By this point the new file is already in place, so the error is reported but the file is not
  // taken back.
  EXPECT_THAT(Files(), ElementsAre("big.w16", "out.wav"));
  EXPECT_NE(Get("out.wav"), ByteBuffer{1});
}

TEST_F(ConverterFrame, ShowsUsageOrSaysThatNothingWasFound) {
  // Asking for help, or giving no parameters, counts as success; a pattern without a match does
  // not.
  for (const Words& command : {Words{"tirvan"}, Words{"tirvan", "/?"}}) {
    const Outcome run = Run(command);
    EXPECT_THAT(run.out, EndsWith("(* entspricht also *.W16)."));
    EXPECT_EQ(run.exit_code, 0);
  }
  const Outcome run = Run({"tirvan", "*"});
  EXPECT_THAT(run.out, EndsWith("\nFehler: insoundefile nicht gefunden."));
  EXPECT_EQ(run.exit_code, 2);
}

TEST_F(ConverterFrame, SaysThatAPipeIsNoFileItCanConvert) {
  // Each tool in the words in which it tells of a missing input.
  const struct {
    const char* typed;
    const char* pipe;
    const char* said;
    int exit_code;
  } cases[] = {
      {"bolvek p.sam", "p.sam",
       "Fehler: insoundefile p.sam ist keine Datei, sondern eine Pipe oder ein Gerät.\n", 2},
      {"tirvan '*.w16'", "p.w16", "Fehler: insoundefile p.w16 ist keine Datei", 2},
      {"frelox p", "p", "Fehler: insoundefile p ist keine Datei", 2},
      {"verwol p a.wav out.wav", "p", "\nSoundfile p ist keine Datei, sondern eine Pipe oder ein Gerät.\n",
       1},
      {"pardux - p.wav - - out.wav", "p.wav",
       "\nSoundfile p.wav ist keine Datei, sondern eine Pipe oder ein Gerät.", 1},
      {"lumbrek p.txt out.syn", "p.txt",
       "** DISK IO-Fehler! (p.txt ist keine Datei, sondern eine Pipe oder ein Gerät) **", 1},
      {"lumbrek p out.syn", "p", "** DISK IO-Fehler! (p ist keine Datei", 1},
      {"echo p.wav > l.txt && lumbrek l.txt out.syn", "p.wav", "\np.wav ist keine Datei, sondern eine Pipe",
       1},
      {"ostrap p", "p", "** DISK IO-Fehler! (p ist keine Datei, sondern eine Pipe oder ein Gerät) **", 1},
      {"bremix p.pcm", "p.pcm", "\nPCM-Datei p.pcm ist keine Datei, sondern eine Pipe oder ein Gerät.\n", 3},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.typed);
    Clear();
    Put("a.wav", kResult);
    // Nobody writes to the pipe, so a tool that simply opened it for reading would wait for ever.
    // The tool runs last in the line, which makes its exit code that of the shell.
    const Outcome run = Run({"sh", "-c", std::string("mkfifo ") + row.pipe + " && " + row.typed});
    EXPECT_THAT(run.out + run.err, HasSubstr(row.said));
    EXPECT_EQ(run.exit_code, row.exit_code);
  }
  // Process substitution needs bash; it passes the pipe as a path instead of a name in the folder.
  for (const char* substituted : {"tirvan <(true)", "pardux <(true) - - - out.wav"}) {
    const Outcome run = Run({"bash", "-c", substituted});
    EXPECT_THAT(run.out + run.err, HasSubstr(" ist keine Datei, sondern eine Pipe")) << substituted;
  }
  // As the output, a pipe that the program alone reads would take the bytes and never give them up.
  Put("a.sam", ByteBuffer(100000));
  // 100000 bytes are more than a Linux pipe usually holds, 65536, so writing them with no other
  // reader would hang the program.
  for (const char* line : {"bolvek a.sam <(true)", "bolvek a.sam /dev/stdin < <(true)"}) {
    const Outcome output = Run({"bash", "-c", line});
    EXPECT_THAT(output.err, HasSubstr(": Aus dieser Pipe liest nur das Programm selbst.")) << line;
    EXPECT_EQ(output.exit_code, 5) << line;
  }
  // A link in a loop leads to no file, and stays as it is.
  fs::remove("a.wav");
  // The first argument is the target: a.wav points to loop.wav, and loop.wav back to a.wav.
  fs::create_symlink("loop.wav", "a.wav");
  fs::create_symlink("a.wav", "loop.wav");
  const Outcome loop = Run({"bolvek", "a.sam", "a.wav"});
  EXPECT_THAT(loop.err, HasSubstr("Laufzeitfehler 3 bei a.wav: Die Verweise führen im Kreis.\n"));
  EXPECT_EQ(loop.exit_code, 3);
  // is_symlink looks at the link itself, where following it would fail because of the loop.
  EXPECT_TRUE(fs::is_symlink("a.wav"));
}
