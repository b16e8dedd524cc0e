/*
 * Runs the CMF players on small generated songs and judges them by exit code, printed text and
 * recorded sound. A test stores its files with Put, then either runs a program plainly or plays it
 * with a script such as "1=r 2=space", in which an entry gives a time in seconds and the key
 * pressed then. The Flotrin tests start with two songs in place, the Kazomir tests with none from
 * their fixture.
 */
#include "tests/cmf/cmf_fixtures.h"
#include "tests/support/player_test.h"

using Kazomir = PlayerTest;

class Flotrin : public PlayerTest {
 protected:
  Flotrin() {
    // Note 81 lies an octave above note 69, so the measured pitch, 437.7 or 875.4 Hz, tells which
    // of the two files is playing.
    Put("a.cmf", Cmf(OneNote(69, 50)));
    Put("b.cmf", Cmf(OneNote(81, 50)));
  }
};

TEST_F(Kazomir, PlaysANoteAtItsPitchAndLength) {
  Put("a.cmf", Cmf(OneNote(69, 120), 96));
  for (const std::string program : {"kazomir", "kazomir111"}) {
    const Performance played = Play({program, "a"});
    EXPECT_EQ(played.exit_code, 0);
    ASSERT_EQ(played.sound.Sounds().size(), 1);
    // 120 ticks at 96 ticks per second make 1.25 seconds.
    EXPECT_NEAR(played.sound.Sounds()[0].Length(), 1.25, 0.01);
    // The chip runs 0.6 % slower than the driver's table assumes.
    EXPECT_NEAR(played.sound.Pitch(0.2, 1.2), 437.7, 0.5);
    // Escape at 0.3 seconds must cut the note off well before its full length.
    EXPECT_LT(Play({program, "a"}, "0.3=esc").sound.Duration(), 0.9);
  }
}

TEST_F(Kazomir, ReportsWhatCannotBePlayed) {
  const ByteBuffer good = Cmf(OneNote(69, 1));
  // The later rows mark limits: a tick rate of 18 is refused and 19 accepted, and a last argument
  // of 129 is refused where 128 passes.
  const struct {
    ByteBuffer file;
    int number;
  } cases[] = {{{}, 220},
               {Noise(100), 220},
               {{good.begin(), good.begin() + 37}, 220},
               {Cmf({}), 220},
               {good + ByteBuffer(700'000), 210},
               {Cmf(OneNote(69, 1), 18), 500},
               {Cmf(OneNote(69, 1), 19, 129), 400},
               {Cmf({0, 0xC0, 127, 0, 0x90, 60, 60}, 19, 128), 0},
               {Cmf({0, 0xC0, 127, 0, 0x90, 60, 60}, 65535, 0), 0}};
  for (const auto& [file, number] : cases) {
    Put("a.cmf", file);
    const Outcome outcome = Run({"kazomir", "a"});
    // An exit status holds eight bits, so error 500 arrives as 244 and 400 as 144.
    EXPECT_EQ(outcome.exit_code, number % 256);
    EXPECT_EQ(outcome.out.find(" FEHLER #" + std::to_string(number) + "= ") != std::string::npos,
              number != 0);
  }
}

TEST_F(Kazomir, TheUnitsDifferInSwitchesAndTexts) {
  const RunOptions no_blaster = {.environment = {{"BLASTER", ""}}};
  EXPECT_EQ(Run({"kazomir", "-debuginit"}, no_blaster).out,
            "Quintor v1.71\nFernoks Kazomir   -  v1.12\n FEHLER #600= BLASTER Variable ist nicht gesetzt.\n");
  EXPECT_THAT(Run({"kazomir111"}, no_blaster).out, HasSubstr("#100= Treiberdatei FMDRV nicht"));
  EXPECT_THAT(Run({"kazomir", "a", "/nomus"}).out, EndsWith("#  0= Ungültige Fehlernummer.\n"));
  EXPECT_EQ(Run({"kazomir111", "a", "/nomus"}).exit_code, 200);
  EXPECT_EQ(Run({"kazomir"}).exit_code, 1);
}

TEST_F(Flotrin, OnlyTheOlderPlayersHaveAShell) {
  const RunOptions options = {.environment = {{"COMSPEC", Shell("echo shell")}}};
  // Here s and S both open a shell, while flotrin123 below shows one shell for the same two keys.
  EXPECT_THAT(Play({"kazomir111", "a", "-s"}, "0.2=s 0.3=S", options).out, EndsWith(")\nshell\nshell\n"));
  EXPECT_THAT(Play({"flotrin123"}, "0.2=s 0.3=S", options).out, EndsWith("67\nshell\n"));
  EXPECT_THAT(Play({"kazomir", "a", "-s"}, "0.2=s", options).out, EndsWith("v1.12\n"));
  EXPECT_THAT(Play({"flotrin"}, "0.2=s", options).out, EndsWith("67"));
  EXPECT_EQ(Run({"flotrin123"}, {.environment = {{"COMSPEC", ""}}}).exit_code, 1);
}

TEST_F(Flotrin, WaitsAtTheEndOfAFileRepeatsAndGoesOn) {
  for (const std::string program : {"flotrin", "flotrin123"}) {
    // The repeat plays a.cmf twice, so three sounds are heard though each name is printed once.
    // The last space leaves b.cmf and ends the run.
    const Performance played = Play({program}, "1=r 2=space 3=space");
    EXPECT_EQ(played.exit_code, 0);
    EXPECT_THAT(played.out, EndsWith("        (h für Hilfe)\nA.CMF         67\nB.CMF         67\n"));
    EXPECT_EQ(played.sound.Sounds().size(), 3);
    EXPECT_NEAR(played.sound.Pitch(1.1, 1.5), 437.7, 2);
    EXPECT_NEAR(played.sound.Pitch(2.1, 2.5), 875.4, 2);
  }
}

TEST_F(Flotrin, StartsAtTheNamedFileHelpsAndQuits) {
  // b.cmf must sound from the start although A.CMF is listed too. Code 19 goes with quitting by
  // key; playing through to the end gives 0.
  const Performance played = Play({"flotrin", "out", "b.cmf"}, "0.2=up 0.5=Q 0.6=space");
  EXPECT_EQ(played.exit_code, 19);
  EXPECT_THAT(played.out, HasSubstr("A.CMF         67\nB.CMF         67\n  space - "));
  EXPECT_NEAR(played.sound.Pitch(0.1, 0.4), 875.4, 2);
  EXPECT_THAT(Run({"flotrin123", "?"}).out, HasSubstr("s - Shell öffnen\n"));
}

TEST_F(Flotrin, RepeatsMusicThatAMarkerHasDeclaredOver) {
  // The controller message comes ahead of the 500 tick note. Code 19 shows that the player was
  // still running when q came, one second after the repeat.
  Put("a.cmf", Cmf(ByteBuffer{0, 0xB0, 0x66, 0} + OneNote(69, 500)));
  EXPECT_EQ(Play({"flotrin"}, "1=r 2=q").exit_code, 19);
}

TEST_F(Flotrin, CopiesAndDeletesWithoutHarm) {
  const ByteBuffer first = Get("a.cmf");
  for (const std::string program : {"flotrin", "flotrin123"}) {
    const std::string destination = Outside(program);
    std::filesystem::create_directory(destination);
    // The round before ended by deleting b.cmf, so it has to be put back.
    Put("b.cmf", first);
    // c copies a.cmf and moves on to b.cmf, which x then offers to delete. With "." as destination
    // the copy would land on its own source, so both files must survive.
    EXPECT_THAT(Play({program, "."}, "1=c 2=x 3=n").out,
                HasSubstr(program == "flotrin" ? "67 -> Disk Error! \nB" : "kopiert werden.\nB"));
    EXPECT_THAT(Files(), ElementsAre("a.cmf", "b.cmf"));
    EXPECT_THAT(Play({program, destination}, "1=c 2=x 3=j").out, EndsWith("67 Sicher löschen? ja.\n"));
    EXPECT_THAT(Files(), ElementsAre("a.cmf"));
    EXPECT_EQ(Get(destination + "/a.cmf"), first);
  }
}
