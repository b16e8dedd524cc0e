#include "tests/support/xmi_fixtures.h"

namespace {

const ByteBuffer kEnd = {0, 0xFF, 0x2F, 0};

ByteBuffer MidiHeader(uint16_t tracks, uint16_t format = 1) {
  return BigChunk("MThd", ByteWriter().Be16(format).Be16(tracks).Be16(96).Done());
}

ByteBuffer Track(const ByteBuffer& events) { return BigChunk("MTrk", events); }

class EventLister : public ProgramTest {
 protected:
  // What stands between the first `heading` and the foot line.
  std::string ListingBehind(const std::string& heading, const Words& command) const {
    const Outcome run = Run(command);
    EXPECT_EQ(run.exit_code, 0);
    const size_t start = run.out.find(heading) + heading.size();
    return run.out.substr(start, run.out.rfind("------->>") - start);
  }
  std::string MidiEvents(const ByteBuffer& events, const std::string& option = "-all") const {
    Put("a.mid", MidiHeader(1) + Track(events));
    return ListingBehind("Bedeutung\n", {"notarix", "a", option});
  }
  std::string XmiEvents(const ByteBuffer& events, const std::string& option = "-all") const {
    Put("a.xmi", Xmi({Sequence(BigChunk("EVNT", events))}));
    return ListingBehind("Bedeutung\n", {"spektal", "a", option});
  }
};

using Notarix = EventLister;
using Spektal = EventLister;

const std::string kMidiCutOff = " ■ FEHLER:\n    Unerwartetes Ende des MID\n";
const std::string kXmiCutOff = " ■ FEHLER:\n    Unerwartetes Ende des XMI\n";

}  // namespace

TEST_F(EventLister, LabelsEveryKindOfEvent) {
  const struct {
    ByteBuffer event;
    const char* line;
  } cases[] = {
      {{0x81, 60, 1}, "81: 3C, 01      Note off (Note: 60)"},
      {{0x92, 61, 2}, "92: 3D, 02      Note on (Note: 61)"},
      {{0xA3, 62, 3}, "A3: 3E, 03      Key after Touch"},
      {{0xBC, 7, 4}, "BC: 07, 04      Control Change (Kanal: 12)"},
      {{0xC0, 25}, "C0: 19          Program (patch) change (auf Instrument: 25 (0019h))"},
      {{0xD5, 9}, "D5: 09          Channel after Touch (Kanal: 5)"},
      {{0xE6, 0, 64}, "E6: 00, 40      Pitch wheel change"},
      {{0xF0, 2, 1, 0xF7}, "F0                System Ecxlusive"},
      {ByteBuffer{0xF7, 0x81, 0} + ByteBuffer(128), "F7                System Ecxlusive"},
      {{0xF2, 1, 2}, "F2:                 Song Positon Pointer"},
      {{0xF3, 1}, "F3:                 Select Song"},
      {{0xF8}, "F8:                 Real-T: Timing Clock"},
      {{0xF4}, "F4:             ** Unbekanntes Event **"},
      {{0x05}, "05:             ** Unbekanntes Event **"},
      {{0xFF, 0, 2, 1, 2}, "FF: 00          Meta-Ev: Set Sequence number: 258"},
      {{0xFF, 0, 0}, "FF: 00          Meta-Ev: Set Sequence number"},
      {{0xFF, 3, 3, 'a', 0x1B, 0x81}, "FF: 03          Meta-Ev: Trackname: a←ü"},
      {{0xFF, 0x0F, 0}, "FF: 0F          Meta-Ev: reserviert Text: "},
      {{0xFF, 0x1F, 1, 0}, "FF: 1F          Meta-Ev: ** Unbekanntes Meta-Event **"},
      {{0xFF, 0x21, 2, 10, 0}, "FF: 21          Meta-Ev: mir unbekannt (0A)"},
      {{0xFF, 0x51, 3, 7, 0xA1, 0x20}, "FF: 51          Meta-Ev: Set Tempo"},
  };
  for (const auto& [event, line] : cases) {
    EXPECT_EQ(XmiEvents(event + ByteBuffer{0xFF, 0x2F, 0, 0xF8}),
              line + std::string("\nFF: 2F          Meta-Ev: End of Track\n"));
  }
}

TEST_F(EventLister, ShowsALongTextWholeAcrossTheReadBuffer) {
  const std::string text(70000, 'x');
  EXPECT_THAT(MidiEvents(ByteWriter().U8(0).U8(0xFF).U8(1).VarLength(text.size()).Text(text).Done() + kEnd),
              EndsWith("Text: " + text + "\n       0 >> FF: 2F          Meta-Ev: End of Track\n"));
}

// Each file is listed cut at every length: the listing ends with the cut, never shows a byte that is not
// there, and up to its last line is the listing of the whole file. At the lengths given, it ends as told.
TEST_F(EventLister, ListsWhatACutFileHoldsAndThenTheCut) {
  const ByteBuffer midi =
      MidiHeader(2) + Track({0x81, 1, 0xC0, 5, 2, 0xFF, 1, 2, 'h', 'i', 3, 0x90, 60, 64}) + Track(kEnd);
  // The text comes first, so that no running status stands in for the status byte that a cut takes away.
  const ByteBuffer events = {0xFF, 1, 2, 'h', 'i', 0xC0, 5, 0x90, 60, 64, 0xFF, 0x2F, 0};
  const ByteBuffer branches = BigChunk("RBRN", {0, 0});
  const ByteBuffer xmi =
      Xmi({Sequence(BigChunk("TIMB", {1, 0, 5, 0, 7, 0}) + branches + BigChunk("EVNT", events)),
           Sequence(BigChunk("EVNT", events) + branches)});
  const std::string track = " 1 Track Chunk MTrk (22 Byte)\n";
  const std::string midi_events = track + "DeltTick >> Cmd: Daten      Bedeutung\n";
  const std::string program = "C0: 05          Program (patch) change (auf Instrument: 5 (0005h))\n";
  const std::string text = "FF: 01          Meta-Ev: Text: hi\n";
  const std::string timbres = " 1 FORM Track (57 Byte)\n    XMIDTIMB (18 Byte): ";
  const std::string xmi_events = timbres + "0001 0005 0007 \n    RBRN (10 Byte)\nCmd:Daten       Bedeutung\n";
  const std::string second = " 2 FORM Track (43 Byte)\n    XMIDEVNT (25 Byte): \n";
  const std::string end = "FF: 2F          Meta-Ev: End of Track\n";
  const struct {
    Words command;
    ByteBuffer file;
    std::vector<std::pair<size_t, std::string>>
        cuts;  // Bytes kept, and the end of the listing before the cut.
  } cases[] = {
      // The track's events stand at 22 and the text ends at 32. No delta is 0, which is what the reader
      // would make up behind the end.
      {{"notarix", "-all"}, midi, {{32, midi_events + "     129 >> " + program + "       2 >> " + text}}},
      {{"notarix", "-list"}, midi, {{32, midi_events + "     129 >> " + text}}},
      {{"notarix"}, midi, {{32, track}}},
      // The timbres stand at 54, the branches at 60, the events of the first sequence at 78, those of the
      // second at 111 and its branches at 124. At 83 the file ends where a status byte would stand, at 87
      // where a note's second data byte or the next status byte would.
      {{"spektal", "-all"},
       xmi,
       {{57, timbres + "0001 \n"},
        {69, timbres + "0001 0005 0007 \n    RBRN (10 Byte)\n"},
        {83, xmi_events + text},
        {87, xmi_events + text + program}}},
      // The last sequence is cut behind its events.
      {{"spektal", "-list"}, xmi, {{121, second + "Cmd:Daten       Bedeutung\n" + text}, {133, text + end}}},
      {{"spektal"}, xmi, {{87, timbres + "0001 0005 0007 \n"}, {133, second}}},
  };
  for (const auto& [command, file, cuts] : cases) {
    SCOPED_TRACE(testing::PrintToString(command));
    const std::string fault = command[0] == "notarix" ? kMidiCutOff : kXmiCutOff;
    Words run = command;
    run.insert(run.begin() + 1, "a.b");
    Put("a.b", file);
    const std::string whole = ListingBehind("<<-------\n", run);
    std::map<size_t, std::string> listings;
    for (size_t kept = 0; kept < file.size(); ++kept) {
      Put("a.b", ByteBuffer(file.begin(), file.begin() + kept));
      const std::string listing = ListingBehind("<<-------\n", run);
      ASSERT_THAT(listing, EndsWith(fault)) << kept;
      const std::string shown = listing.substr(0, listing.size() - fault.size());
      EXPECT_THAT(whole, StartsWith(shown.substr(0, shown.size() - 1))) << kept;
      listings[kept] = shown;
    }
    for (const auto& [kept, last_lines] : cuts) EXPECT_THAT(listings[kept], EndsWith(last_lines)) << kept;
  }
}

TEST_F(Notarix, ListsTracksEventsAndInstruments) {
  Put("a.mid", MidiHeader(2) + Track({0, 0xC0, 5, 0x81, 0, 0x19, 1, 5, 2, 0xFF, 0x2F, 0}) +
                   Track({0, 0x80, 60, 0, 3, 61, 0, 4, 0x80, 0x80, 0, 5, 0xF4, 0xFF, 0x2F, 0}) + kEnd);
  EXPECT_EQ(Run({"notarix", "-ALL"}).out, R"(Fernoks MID HEADER Lister v1.03
------->> A.MID <<-------
 ■ Header Chunk MThd (14 Byte):
    Format: multiple tracks, synchronous (0001h)
    Tracks: 2 (0002h)
    Delta-time Ticks per quarter note: 96 (0060h)
 1 Track Chunk MTrk (20 Byte)
DeltTick >> Cmd: Daten      Bedeutung
       0 >> C0: 05          Program (patch) change (auf Instrument: 5 (0005h))
     128 >> C0: 19          Program (patch) change (auf Instrument: 25 (0019h))
       1 >> C0: 05          Program (patch) change (auf Instrument: 5 (0005h))
       2 >> FF: 2F          Meta-Ev: End of Track
Benutzte Instrumente: 0019 0005)"
                                          " \n"
                                          R"( 2 Track Chunk MTrk (24 Byte)
DeltTick >> Cmd: Daten      Bedeutung
       0 >> 80: 3C, 00      Note off (Note: 60)
       3 >> 80: 3D, 00      Note off (Note: 61)
       4 >> 80: 80, 00      Note off (Note: 128)
** FEHLER in der Syncronisierung **
       5 >> F4:             ** Unbekanntes Event **
FF: 2F          Meta-Ev: End of Track
 ■ FEHLER:
    Midi ist um 4 Byte zu lange ! (Karvet benützen)
------->> A.MID <<------- (58 Byte gesamt)

)");
  EXPECT_THAT(Run({"notarix", "a"}).out, HasSubstr("(20 Byte)\n 2 Track Chunk MTrk (24 Byte)\n ■"));
}

TEST_F(Notarix, ListShowsTheDeltaThatFollowsTheLastEventShown) {
  EXPECT_EQ(MidiEvents({1, 0xF8, 2, 0xC0, 5, 3, 0xFF, 0x2F, 0}, "/list"),
            "       1 >> F8:                 Real-T: Timing Clock\n"
            "       2 >> FF: 2F          Meta-Ev: End of Track\nBenutzte Instrumente: 0005 \n");
}

TEST_F(Notarix, StopsWhereTheFileEnds) {
  const struct {
    ByteBuffer events;
    std::string listing;
  } cases[] = {{{}, ""},
               {{0, 0xF8}, "       0 >> F8:                 Real-T: Timing Clock\n"},
               {{0x81}, kMidiCutOff},
               {{0, 0x90, 60}, "       0 >> \n" + kMidiCutOff},
               {{0, 0xFF, 1, 3, 'a', 'b'}, "       0 >> \n" + kMidiCutOff},
               {{0, 0xF0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, "       0 >> \n" + kMidiCutOff}};
  for (const auto& [events, listing] : cases) EXPECT_EQ(MidiEvents(events), listing);

  Put("a.mid", MidiHeader(1) + BigChunk("MTrk", kEnd, 0xFFFFFFF8));
  EXPECT_EQ(ListingBehind("(0060h)\n", {"notarix", "a", "-all"}),
            " 1 Track Chunk MTrk (4294967296 Byte)\nDeltTick >> Cmd: Daten      Bedeutung\n"
            "       0 >> FF: 2F          Meta-Ev: End of Track\n" +
                kMidiCutOff);
}

TEST_F(Spektal, ListsSequencesTimbresAndChunks) {
  ByteWriter timbres;
  for (uint16_t word = 0x100; word < 0x10B; ++word) timbres.Le16(word);
  const ByteBuffer events = BigChunk("EVNT", {0x90, 60, 64, 0xFF, 0x2F, 0});
  Put("a.xmi", Xmi({Sequence(BigChunk("TIMB", timbres.Done()) + BigChunk("RBRN", {1, 2, 3}) + events),
                    Sequence(BigChunk("TIMB", {})), Sequence(events), AsBytes("FORK")}));
  EXPECT_EQ(Run({"spektal", "-list"}).out,
            "Fernoks XMI HEADER Lister v1.03\n"
            "------->> A.XMI <<-------\n"
            " ■ HEADER (22 Byte):\n"
            "    Tracks: 4 (0004h)\n"
            "    XdirInfo (2 Byte): 04 00 \n"
            " 1 FORM Track (67 Byte)\n"
            "    XMIDTIMB (34 Byte): 0100 0101 0102 0103 0104 0105 0106 0107 0108 0109 \n"
            "                        010A \n"
            "    RBRN (11 Byte)\n"
            "Cmd:Daten       Bedeutung\n"
            "FF: 2F          Meta-Ev: End of Track\n"
            " 2 FORM Track (20 Byte)\n"
            "    XMIDTIMB (12 Byte): \n"
            " ■ FEHLER:\n"
            "    Kein EVNT Chunk im Track\n"
            " 3 FORM Track (26 Byte)\n"
            "    XMIDEVNT (18 Byte): \n"
            "Cmd:Daten       Bedeutung\n"
            "FF: 2F          Meta-Ev: End of Track\n"
            " ■ FEHLER:\n"
            "    Ungültige Werte im XMI\n"
            "------->> A.XMI <<------- (147 Byte gesamt)\n\n");
  EXPECT_THAT(Run({"spektal", "a"}).out, HasSubstr("010A \n 2 FORM Track"));
}

TEST_F(Spektal, ReadsDurationsAsMessagesAndFindsTheNextStatus) {
  EXPECT_EQ(XmiEvents({0x90, 60, 64, 12, 0xB0, 0x87, 1, 9}),
            "90: 3C, 40      Note on (Note: 60)\n90: 0C, 00      Note on (Note: 12)\n"
            "B0: 87, 01      Control Change (Kanal: 0)\n** FEHLER in der Syncronisierung **\n"
            "B0: 09, 00      Control Change (Kanal: 0)\n");
}

TEST_F(Spektal, EndsAtALengthThatPromisesTooMuch) {
  const ByteBuffer timbres = BigChunk("TIMB", {1, 0});
  for (const ByteBuffer& chunks :
       {BigChunk("TIMB", {1, 0}, 0xFFFFFFFF), timbres + BigChunk("RBRN", {}, 0xFFFFFFF8),
        timbres + BigChunk("EVNT", {}, 0x7FFFFFFF), BigChunk("EVNT", {0xFF, 1, 0xFF, 0x7F})}) {
    Put("a.xmi", Xmi({Sequence(chunks), Sequence(timbres)}));
    EXPECT_THAT(ListingBehind("1 FORM", {"spektal", "a", "-all"}),
                AllOf(EndsWith("\n" + kXmiCutOff), Not(HasSubstr("2 FORM"))));
  }
}
