#include "tests/support/program_test.h"

namespace {

using Blokar = ProgramTest;

ByteBuffer VocBlock(uint8_t type, const ByteBuffer& body) {
  return ByteWriter().U8(type).Le24(body.size()).Append(body).Done();
}

ByteBuffer Voc(const ByteBuffer& blocks, const ByteBuffer& gap = {}) {
  ByteWriter header;
  header.Text("Creative Voice File\x1A").Le16(26 + gap.size()).Le16(0x010A).Le16(0x1129);
  return header.Done() + gap + blocks + ByteBuffer{0};
}

const ByteBuffer kEveryBlock =
    Voc(VocBlock(1, {0xA6, 5, 1, 2, 3}) + VocBlock(2, {1, 2}) + VocBlock(3, {0xFF, 0xFF, 0x83}) +
            VocBlock(4, {2, 1}) + VocBlock(5, ByteBuffer(33, 'a')) + VocBlock(6, {3, 0}) +
            VocBlock(6, {0xFF, 0xFF}) + VocBlock(7, {}) + VocBlock(8, {0xA0, 0xD2, 0, 1}) +
            VocBlock(8, {0, 0, 1, 2}) + VocBlock(9, {0x22, 0x56, 0, 0, 8, 1}),
        {'x', 7});

}  // namespace

TEST_F(Blokar, ListsEveryKindOfBlock) {
  Put("a.voc", kEveryBlock);
  EXPECT_EQ(Run({"blokar", "a"}).out, R"(Fernoks VOC HEADER Lister v1.03
------->> A.VOC <<-------
 ■ HEADER (26 Byte):
    Creative Voice File 1Ah
    Versionsnummer 1.10
 ■ Bereich zwischen Header und Daten(2 Byte):
    x•
7807
 1 SOUND DATA (9 Byte):
    Sampling Rate: 11111Hz (A6h)
    Compression Type: Multi DAC: 2 Kanaele (05h)
    Sampling Daten 3 Byte
 2 SOUND CONTINUE (6 Byte):
    Sampling Daten 2 Byte
 3 SILENCE (7 Byte):
    Laenge: 65536 (FFFFh)
    Sampling Rate: 8000Hz (83h)
 4 MARKER (6 Byte):
    Marke: 258 (0102h)
 5 TEXT (33 Byte):
    aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
6161616161616161616161616161616161616161616161616161616161616161
    a
61
 6 REPEAT (6 Byte):
    Anzahl: 2 (0003h)
 6 REPEAT (6 Byte):
    Anzahl: Endlosschleife ($FFFFh)
 7 END REPEAT (4 Byte):
 8 EXTENDED (8 Byte):
    Modus: stereo (01h)
    Zeit Konstante: 53920 (D2A0h)
    Sampling Rate: 11019
    PACK: 0 (00h)
 8 EXTENDED (8 Byte):
    Modus: ungültiger Wert (02h)
    PACK: 1 (01h)
 9 SOUND DATA (10 Byte):
    Sampling Rate: 22050Hz (5622h)
    Unbekannte Daten: 0 (0000h)
    Sampling Daten 2 Byte
 0 TERMINATOR (1 Byte)
------->> A.VOC <<------- (136 Byte gesamt)

)");
}

TEST_F(Blokar, ReportsEveryCutAndNeverMakesUpAByte) {
  Put("a.voc", kEveryBlock);
  const std::string whole = Run({"blokar", "a"}).out;
  for (ByteBuffer cut = kEveryBlock; !cut.empty();) {
    cut.pop_back();
    Put("a.voc", cut);
    const Outcome run = Run({"blokar", "a"});
    const size_t fault = run.out.find(" ■ FEHLER:\n    Unerwartetes Ende des VOC\n------->>");
    ASSERT_NE(fault, std::string::npos) << cut.size();
    EXPECT_THAT(whole, StartsWith(run.out.substr(0, fault))) << cut.size();
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST_F(Blokar, ShowsRatesInOneColumnWithoutCuttingAName) {
  const ByteBuffer sound = VocBlock(1, {0x83, 0});
  Put("a.voc", Voc(sound + VocBlock(6, {1, 0}) + sound));
  Put("b is a long name.voc", Voc(sound + VocBlock(10, {})));
  EXPECT_EQ(Run({"blokar", "-sr", "*"}).out, R"(Fernoks VOC HEADER Lister v1.03
------->> A.VOC <<-------         Sampling Rate: 8000Hz (83h)
Sampling Rate: 8000Hz (83h)
------->> B IS A LONG NAME.VOC <<------- Sampling Rate: 8000Hz (83h)
 ■ FEHLER:
    Ungültiger Blocktype
)");
}

TEST_F(Blokar, ListsWhatOtherToolsWrite) {
  ASSERT_EQ(Run({"sox", "-n", "-r8000", "-b8", "a.voc", "synth", "0.5"}).exit_code, 0);
  ASSERT_EQ(Run({"ffmpeg", "-i", "a.voc", "-c:a", "pcm_s16le", "b.voc"}).exit_code, 0);
  EXPECT_THAT(Run({"blokar", "a"}).out, HasSubstr("Sampling Daten 4000 Byte\n 0 TERMINATOR"));
  EXPECT_THAT(Run({"blokar", "b"}).out, AllOf(HasSubstr("8000Hz (1F40h)"), HasSubstr(" 0 TERMINATOR")));
}
