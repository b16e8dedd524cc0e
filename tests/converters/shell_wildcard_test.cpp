// What the converters make of a line that the shell has expanded: `bolvek *` beside a WAV must not write over
// it.
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "tests/support/converter_fixtures.h"

namespace {

using Folder = std::map<std::string, ByteBuffer>;

// A converter of the batch frame, with an input that it converts whole.
struct BatchTool {
  const char* program;
  const char* input_extension;  // "" where any file is an input.
  const char* output_extension;
  ByteBuffer input;
  const char* options = "";
  bool reads_its_output = false;  // Whether its inputs may be of the kind that it writes.
};

// An earlier run's output, unlike any that a conversion makes.
const ByteBuffer kStale = {0xEE};

const BatchTool kBatchTools[] = {
    {"bolvek", ".sam", ".wav", Noise(8)},
    {"sorbek", ".wav", ".vmf", Wav({0x80, 0xFF})},
    {"dravin", ".wav", ".sam", Wav({0x80, 0xFF})},
    {"fenrow", ".vmf", ".wav", {8, 0x80, 0xFF}},
    {"fenrow2", ".vmf", ".wav", {8, 0x80, 0xFF}},
    {"wimbrel", ".vac", ".wav", Noise(8)},
    {"grendal", ".pcm", ".wav", Schleichfahrt(22050, 4) + Noise(4)},
    {"tirvan", ".w16", ".wav", Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16), "", true},
    {"gaspel", ".wst", ".wav", Wav({0x10, 0x20, 0x30, 0x40}, 8000, 8, 2), "", true},
    {"dormek", ".r16", ".raw", Noise(8), "", true},
    {"karnel", ".dwd", ".snd", DiamondWare(8000, 4) + Noise(4)},
    {"bremix", ".pcm", ".VOC", GamePcm(0, 8000, Noise(4))},
    {"pelvor", "", ".snd", Noise(8), " -r8000"},
    {"quabel", "", ".sgn", Noise(8)},
    {"yorvel", "", ".snd", Mac(22050, 4) + Noise(4)},
};

struct Line {
  Folder folder;
  std::string typed;  // As a user types it into the shell.
  std::set<std::string> outputs;
  int exit_code = 0;
  std::string said;      // A text that the run must show.
  std::string not_said;  // One that it must not.
};

std::string Upper(std::string text) {
  for (char& letter : text) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return text;
}

std::string Lower(std::string text) {
  for (char& letter : text) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  return text;
}

// The folders in which the shell's expansion used to be read as "in out", for one tool.
std::vector<Line> LinesFor(const BatchTool& tool) {
  const std::string in = tool.input_extension;
  const std::string out = tool.output_extension;
  const std::string other = in == ".wav" ? ".txt" : ".wav";
  const std::string listed = in.empty() ? ".raw" : in;
  const std::string command = std::string(tool.program) + " ";
  // A file of the output's kind that sorts last is what the names typed one by one would replace, and the
  // wildcard leaves it alone: neither reading is taken.
  const bool stray_output = Lower(other) == Lower(out);
  const std::string quote_it = "Ist der Platzhalter gemeint, so ihn in Anführungszeichen angeben: '*'\n";
  std::vector<Line> lines = {
      {{{"a" + in, tool.input}, {"zz" + other, Noise(9)}},
       command + "*" + tool.options,
       stray_output ? std::set<std::string>{} : std::set<std::string>{"a" + out},
       stray_output ? 2 : 0,
       stray_output ? quote_it : ""},
      {{{"x" + in, tool.input}, {"aa" + other, Noise(9)}}, command + "*" + tool.options, {"x" + out}},
      {{{"X" + Upper(in), tool.input}, {"AA" + Upper(other), Noise(9)}},
       command + "*" + tool.options,
       {"X" + out}},
      {{{"x" + listed, tool.input}, {"y" + listed, tool.input}, {"n.txt", Noise(9)}},
       command + "*" + listed + tool.options,
       {"x" + out, "y" + out}},
      {{{"X" + Upper(listed), tool.input}, {"Y" + Upper(listed), tool.input}},
       command + "*" + Upper(listed) + tool.options,
       {"X" + out, "Y" + out}},
  };
  // A dot name is what bash's dotglob makes of "*" too. A tool that takes names without an extension finds
  // none among them.
  const bool takes_listed = !in.empty();
  lines.push_back(
      {{{".x" + listed, tool.input}, {"a" + other, Noise(9)}},
       "bash -O dotglob -c '" + command + "*" + tool.options + "'",
       takes_listed && !stray_output ? std::set<std::string>{".x" + out} : std::set<std::string>{},
       takes_listed && !stray_output ? 0 : 2});
  // Typed again beside the first run's outputs, "*" refreshes them, in every shell.
  if (takes_listed) {
    for (const char* shell : {"", "bash -c ", "zsh -c ", "dash -c "}) {
      const std::string line = std::string(shell) + "'" + command + "*" + tool.options + "'";
      lines.push_back(
          {{{"a" + in, tool.input}, {"a" + out, kStale}, {"b" + in, tool.input}, {"b" + out, kStale}},
           *shell ? line : command + "*" + tool.options,
           {"a" + out, "b" + out}});
    }
  }
  // Bremix has no place for an output name.
  if (tool.program == std::string("bremix")) return lines;
  // The last name of what the shell made of a second wildcard is no output of the wildcard; where the tool
  // does not read that kind, the names typed one by one would be refused, and so is the line.
  // Where the tool reads that kind, they are more inputs.
  const bool writes_apart = takes_listed && !tool.reads_its_output;
  lines.push_back({{{"a" + listed, tool.input},
                    {"b" + listed, tool.input},
                    {"sub/y" + out, writes_apart ? kStale : tool.input},
                    {"sub/z" + out, writes_apart ? kStale : tool.input}},
                   command + "a" + listed + " b" + listed + " sub/*" + tool.options,
                   writes_apart ? std::set<std::string>{}
                                : std::set<std::string>{"a" + out, "b" + out, "y" + out, "z" + out},
                   writes_apart ? 2 : 0});
  const std::string named = "out" + Lower(out);
  lines.push_back({{{"x" + in, tool.input}, {named, kStale}, {"n.txt", Noise(9)}},
                   command + "x" + in + " " + named + tool.options,
                   {named}});
  lines.push_back({{{"x" + in, tool.input}, {"n.txt", Noise(9)}, {"o.txt", Noise(9)}},
                   command + "x" + in + " " + named + tool.options,
                   {named}});
  // Typed once more beside the first run's output, the line is also what the shell makes of "*": nothing is
  // written, and the line says how to name the output apart, which then writes it.
  const std::string how = "Soll out" + out + " die Zieldatei sein, so mit Verzeichnis angeben: in" + listed +
                          " ./out" + out + tool.options + "\n";
  lines.push_back({{{"in" + listed, tool.input}, {"out" + out, kStale}},
                   command + "in" + listed + " out" + out + tool.options,
                   {},
                   2,
                   how});
  // The spelling works in every shell.
  const std::string apart = command + "in" + listed + " ./out" + out + tool.options;
  lines.push_back({{{"in" + listed, tool.input}, {"out" + out, kStale}},
                   apart + " && bash -c '" + apart + "' && zsh -c '" + apart + "'",
                   {"out" + out}});
  // Read as the wildcard, the line would write over the current folder's files; read as typed, over
  // sub/out. Neither is written.
  lines.push_back({{{"sub/in" + listed, tool.input},
                    {"sub/out" + out, kStale},
                    {"in" + out, kStale},
                    {"out" + out, kStale}},
                   command + "sub/in" + listed + " sub/out" + out + tool.options,
                   {},
                   2,
                   "Soll sub/out" + out + " die Zieldatei sein, so mit Verzeichnis angeben: sub/in" + listed +
                       " ./sub/out" + out + tool.options + "\n"});
  return lines;
}

const ByteBuffer kWav = Wav({0x80, 0xFF, 0x00});

const Line kOtherLines[] = {
    // A second run beside the outputs of the first.
    {{{"x.wav", kWav}, {"x.vmf", kStale}}, "sorbek *", {"x.vmf"}},
    {{{"x.wav", kWav}, {"x.sam", kStale}}, "dravin *", {"x.sam"}},
    {{{"X.WAV", kWav}, {"X.VMF", kStale}}, "sorbek *", {"X.VMF"}},
    // Neither the same wildcard twice nor the shell's twice makes a file named "*.wav" or writes one twice.
    {{{"x.sam", Noise(8)}}, "bolvek '*' '*'", {"x.wav"}},
    {{{"x.sam", Noise(8)}}, "bolvek '*.sam' '*'", {"x.wav"}},
    // Names from two listings: typed, o.txt would be an input, and no reading passes over a typed name.
    {{{"x.sam", Noise(8)}, {"o.txt", Noise(9)}}, "bolvek * *", {}, 2, "Fehler: Die Quelldatei o.txt"},
    // Names that differ only in case.
    {{{"x.sam", Noise(8)}, {"X.SAM", Noise(8, 2)}}, "bolvek *", {"x.wav", "X.wav"}},
    // An output replaces a file that differs from its name only in case, unless that is another's own.
    {{{"x.sam", Noise(8)}, {"X.SAM", Noise(8, 2)}, {"x.wav", kStale}}, "bolvek '*'", {"x.wav", "X.wav"}},
    {{{"x.sam", Noise(8)}, {"x.WAV", kStale}}, "bolvek '*'", {"x.WAV"}},
    // Each match that would become its own output is refused, and the others are converted.
    {{{"a.wav", kWav}, {"b.wav", kWav}},
     "tirvan a.wav b.wav",
     {},
     2,
     "Die Namen sind, was die Shell aus *.wav macht, und gelten als *.wav.\n"
     "Soll b.wav die Zieldatei sein, so mit Verzeichnis angeben: a.wav ./b.wav\n"
     "A.WAV          Fehler: Die Zieldatei a.wav ist zugleich eine Eingabedatei.\n"
     "B.WAV          Fehler: Die Zieldatei b.wav ist zugleich eine Eingabedatei.\n"},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"n.txt", Noise(9)}}, "tirvan a.wav b.wav", {}, 2},
    // A name missing from the listing: the line was typed.
    {{{"a.wav", Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16)}, {"b.wav", kWav}, {"c.wav", kWav}},
     "tirvan a.wav b.wav",
     {"b.wav"}},
    // A link is matched like its file, and converted once.
    {{{"a.sam", Noise(8)}}, "ln -s a.sam l.sam && bolvek *; e=$?; rm l.sam; exit $e", {"a.wav"}},
    // Other shells and settings: zsh's globdots, bash's nocaseglob.
    {{{".x.sam", Noise(8)}, {"a.txt", Noise(9)}}, "zsh -c 'setopt globdots; bolvek *'", {".x.wav"}},
    {{{"A.RAW", Noise(8)}, {"a.raw", Noise(9)}, {"n.txt", Noise(9)}},
     "bash -O nocaseglob -c 'quabel *.raw'",
     {"A.sgn", "a.sgn"}},
    {{{"A.RAW", Noise(8)}, {"a.raw", Noise(9)}, {"n.txt", Noise(9)}},
     "bash -O nocaseglob -c 'pelvor *.raw -r8000'",
     {"A.snd", "a.snd"}},
    {{{"A.RAW", Mac(22050, 4) + Noise(4)}, {"a.raw", Mac(22050, 4) + Noise(5)}, {"n.txt", Noise(9)}},
     "bash -O nocaseglob -c 'yorvel *.raw'",
     {"A.snd", "a.snd"}},
    {{{"A.RAW", Noise(8)}, {"a.raw", Noise(9)}, {"n.txt", Noise(9)}},
     "bash -O nocaseglob -c 'frelox *.raw'",
     {},
     1},
    {{{"A.TXT", AsBytes("a.wav")}, {"a.txt", AsBytes("a.wav")}, {"a.wav", kWav}},
     "bash -O nocaseglob -c 'lumbrek *.txt'",
     {},
     1},
    {{{"A.WAV", kWav}, {"b.wav", kWav}, {"c.wav", kWav}, {"n.txt", Noise(9)}},
     "bash -O nocaseglob -c 'verwol *.wav'",
     {},
     1},
    {{{"A.WAV", kWav},
      {"b.wav", kWav},
      {"c.wav", kWav},
      {"d.wav", kWav},
      {"e.WAV", kWav},
      {"n.txt", Noise(9)}},
     "bash -O nocaseglob -c 'pardux *.wav'",
     {},
     1},
    {{{".a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}}, "bash -O dotglob -c 'verwol *'", {}, 1},
    {{{".a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}, {"d.wav", kWav}, {"e.wav", kWav}},
     "bash -O dotglob -c 'pardux *'",
     {},
     1},
    {{{".x", Noise(8)}, {"y", Noise(9)}}, "bash -O dotglob -c 'frelox *'", {}, 1},
    // A pattern that matched nothing is passed on as it stands: a wildcard, never an output's name.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}}, "bolvek *.sam *.wav", {"a.wav", "b.wav"}},
    {{{"a.raw", Noise(8)}, {"b.raw", Noise(9)}}, "frelox *.raw *.snd", {}, 1},
    {{{"x", Noise(8)}}, "frelox x '*.snd'", {"x.snd"}},
    {{{"a.wav", kWav}, {"b.wav", kWav}}, "verwol a.wav b.wav '*.wav'", {}, 1},
    // A listing that reaches the output's place of a one-output tool, with a name behind it, is refused; one
    // that stops short of it was typed.
    {{{"a.raw", Noise(8)}, {"b.raw", Noise(9)}}, "frelox *.raw out.snd", {}, 1},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}}, "verwol *.wav out.wav", {}, 1},
    {{{"a.wav", kWav}, {"b.wav", kWav}}, "verwol a.wav b.wav out.wav", {"out.wav"}},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}, {"d.wav", kWav}, {"e.wav", kWav}},
     "pardux *.wav out.wav",
     {},
     1},
    {{{"l1.txt", AsBytes("a.wav")}, {"l2.txt", AsBytes("a.wav")}, {"a.wav", kWav}},
     "lumbrek *.txt out.syn",
     {},
     1},
    // Two names of one kind that the tool does not write are both inputs, also where any file is one: typed
    // again, the shell's "*.raw" refreshes.
    {{{"a.raw", Noise(8)}, {"b.raw", Noise(9)}, {"a.sgn", kStale}, {"b.sgn", kStale}},
     "quabel *.raw; pelvor -r8000 *.raw",
     {"a.sgn", "b.sgn", "a.snd", "b.snd"}},
    {{{"sub/d.raw", Noise(8)}, {"sub/e.raw", Noise(9)}, {"d.snd", kStale}, {"e.snd", kStale}},
     "pelvor -r8000 sub/*",
     {"d.snd", "e.snd"}},
    // Outside one whole listing a line that passes over a name offers the wildcard quoted.
    {{{"a.w16", Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16)},
      {"b.w16", Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16)},
      {"a.wav", kStale},
      {"b.wav", kStale}},
     "tirvan * ./",
     {},
     2,
     "Ist der Platzhalter gemeint, so ihn in Anführungszeichen angeben: '*' ./\n"},
    {{{"a.w16", Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16)},
      {"b.w16", Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16)},
      {"a.wav", kStale},
      {"b.wav", kStale}},
     "tirvan '*' ./",
     {"a.wav", "b.wav"}},
    {{{"a.raw", Noise(8)}, {"b.raw", Noise(9)}, {"a.sgn", kStale}, {"b.sgn", kStale}},
     "quabel '*.raw'",
     {"a.sgn", "b.sgn"}},
    // An output pattern names the derived outputs that it matches, and no others.
    {{{"in.raw", Noise(8)}, {"in.snd", kStale}}, "frelox in.raw out*.snd", {}, 2},
    {{{"in.sam", Noise(8)}, {"in.wav", kWav}},
     "bolvek in.sam 'out?.wav'",
     {},
     2,
     "IN.SAM         Fehler: out?.wav nennt die Zieldatei in.wav nicht.\n"},
    {{{"in.sam", Noise(8)}, {"in.wav", kWav}}, "bolvek in.sam '*.wav'", {"in.wav"}},
    // A file that ends the batch comes after the line that says how the names were read.
    {{{"sub/in.wav", Wav({0x10, 0x20, 0x30, 0x40}, 8000, 8, 2)}, {"sub/out.wav", kWav}},
     "gaspel sub/in.wav sub/out.wav",
     {"in.wav"},
     2,
     "./sub/out.wav\n"},
    // A one-file tool's second run names its output in the message.
    {{{"in.raw", Noise(8)}, {"out.snd", kStale}},
     "frelox in.raw out.snd",
     {},
     1,
     "Fehler: Die Namen sind, was die Shell aus * macht, und ein Platzhalter nennt keine Zieldatei.\n"
     "Soll out.snd die Zieldatei sein, so mit Verzeichnis angeben: in.raw ./out.snd\n"},
    // In an order that no shell gives, the names were typed.
    {{{"x", Mac(22050, 4) + Noise(4)}, {"out.snd", kStale}},
     "yorvel x out.snd",
     {"out.snd"},
     0,
     "",
     "./out.snd"},
    // A derived output never replaces another input, nor a quoted wildcard's match.
    {{{"x.w16", Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16)}, {"x.wav", kWav}}, "tirvan 'x*.*'", {}, 2},
    {{{"x.sam", Noise(8)}, {"x.wav", kWav}}, "bolvek '*.*'", {}, 2},
    {{{"a.vmf", {8, 0x80, 0xFF}}, {"a.wav", kWav}}, "fenrow2 '*.*'", {}, 2},
    // Where none of the shell's names is an input, the line was meant as "in out".
    {{{"x.raw", Noise(8)}, {"x.snd", kStale}},
     "pelvor x.raw x.snd -r8000",
     {},
     2,
     "Fehler: Die Namen sind, was die Shell aus * macht, und *. trifft keine Quelldatei.\n"
     "Soll x.snd die Zieldatei sein, so mit Verzeichnis angeben: x.raw ./x.snd -r8000\n"},
    {{{"x.raw", Noise(8)}, {"x.snd", kStale}}, "pelvor x.raw ./x.snd -r8000", {"x.snd"}},
    // The shell writes no name twice, and matches directories, which a wildcard here does not.
    {{{"x", Noise(8)}, {"out.snd", kStale}}, "frelox x x", {"x.snd"}},
    {{{"a.sam", Noise(8)}, {"b.txt", Noise(9)}},
     "mkdir 0.sam && bolvek *; e=$?; rmdir 0.sam; exit $e",
     {"a.wav"}},
    {{{"x", Noise(8)}, {"x.snd", kStale}}, "pelvor '*.*' -r8000", {}, 2},
    {{{"a.snd", Noise(8)}, {"b.snd", Noise(9)}}, "pelvor *.snd -r8000", {}, 2},
    // A second existing name of the input's kind is another input, also where the folder holds more.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"n.txt", Noise(9)}},
     "bolvek a.sam b.sam",
     {"a.wav", "b.wav"}},
    // A tool that converts one file takes no wildcard's matches for its two names.
    {{{"x", Noise(8)}, {"other.wav", kWav}},
     "frelox *",
     {},
     1,
     "Fehler: Die Namen sind, was die Shell aus * macht, und ein Platzhalter nennt keine Zieldatei.\n"
     "Soll x.snd die Zieldatei sein, so mit Verzeichnis angeben: other.wav ./x\n"},
    {{{"a.iff", Noise(8)}, {"b.iff", Noise(9)}}, "frelox *.iff -f", {}, 1},
    {{{"a.iff", Noise(8)}, {"b.iff", Noise(9)}}, "frelox a.iff ./b.iff", {"b.iff"}},
    {{{"x", Noise(8)}, {"out.snd", kStale}, {"n.txt", Noise(9)}}, "frelox x out.snd", {"out.snd"}},
    // Nor do the tools that join or split sounds.
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}}, "verwol *", {}, 1},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kStale}}, "verwol a.wav b.wav ./c.wav", {"c.wav"}},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}, {"d.wav", kWav}, {"e.wav", kWav}},
     "pardux *",
     {},
     1},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}, {"n.txt", Noise(9)}},
     "pardux a.wav b.wav - - c.wav",
     {"c.wav"}},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"l.txt", AsBytes("a.wav")}}, "lumbrek *", {}, 1},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"l.txt", AsBytes("a.wav")}}, "lumbrek l.txt ./b.wav", {"b.wav"}},
    {{{"0001.wav", kStale}, {"x.syn", Syn(1, {{16, 2}}) + ByteBuffer{1, 2}}}, "ostrap *", {"0001.wav"}},
    {{{"a.syn", Syn(1, {{16, 2}}) + ByteBuffer{1, 2}}, {"b.syn", Noise(9)}},
     "ostrap *",
     {},
     1,
     "Eine davon angeben, etwa: ostrap a.syn\n"},
    {{{"a song.syn", Syn(1, {{16, 2}}) + ByteBuffer{1, 2}}, {"b.syn", Noise(9)}},
     "ostrap *",
     {},
     1,
     "Eine davon angeben, etwa: ostrap 'a song.syn'\n"},
    {{{"a song.syn", Syn(1, {{16, 2}}) + ByteBuffer{1, 2}}, {"b.syn", Noise(9)}},
     "ostrap 'a song.syn'",
     {"0001.WAV"}},
    // A folder that is not there is named, and no file in it offered.
    {{{"a.wav", kWav}, {"b.wav", kWav}},
     "verwol a.wav b.wav nosub/; pardux a.wav b.wav - - nosub/; echo a.wav > l.txt; lumbrek l.txt nosub/; "
     "e=$?; rm l.txt; exit $e",
     {},
     1,
     "\nFehler: Das Verzeichnis nosub/ gibt es nicht.\n",
     "ziel"},
};

const ByteBuffer kWav16 = Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16);

// Names typed one by one, around a listing or without one.
const Line kTypedLines[] = {
    // Numbers in the order of zsh's numericglobsort, and names that no shell would order so.
    {{{"9.sam", Noise(8)}, {"10.sam", Noise(9)}, {"x.wav", kStale}},
     "zsh -c 'setopt numericglobsort; bolvek *'",
     {"9.wav", "10.wav"}},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"x.wav", kStale}},
     "bolvek b.sam a.sam x.wav",
     {},
     2,
     "Fehler: b.sam und a.sam gingen alle in die eine Zieldatei x.wav, die nur die letzte behielte.\n"},
    // A name that begins with a dot is no match of a shell's plain "*", nor of the wildcard's reading.
    {{{"a.sam", Noise(8)}, {"b.wav", kStale}, {".hidden", Noise(9)}}, "bolvek *", {}, 2, "./b.wav\n"},
    {{{"a.sam", Noise(8)}, {"c.sam", Noise(9)}, {".b.sam", Noise(10)}, {".b.wav", kStale}},
     "bolvek *.sam; bolvek *.sam ./",
     {"a.wav", "c.wav"}},
    // Two names follow the rules of three: the first gets its default extension before they are compared.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}}, "bolvek a b.sam", {"a.wav", "b.wav"}},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"n.txt", Noise(9)}}, "dravin a b.wav", {"a.sam", "b.sam"}},
    {{{"a.sam", Noise(8)}, {"zz.wav", kStale}, {"n.txt", Noise(9)}},
     "bolvek zz.wav a.sam",
     {},
     2,
     "Fehler: Die Quelldatei zz.wav ist nicht vom Typ *.sam.\n"},
    // A switch takes no name's place, and a word shaped like one is never the output.
    {{{"in.raw", Noise(8)}, {"in.snd", kStale}}, "pelvor in.raw -r8000 out.snd", {"out.snd"}},
    {{{"in.raw", Noise(8)}, {"n.txt", Noise(9)}}, "pelvor -r8000 in.raw out.snd", {"out.snd"}},
    {{{"in.raw", Noise(8)}, {"in.snd", kStale}}, "frelox in.raw -s4 out.snd", {"out.snd"}},
    {{{"a.sam", Noise(8)}, {"a.wav", kStale}, {"b.wav", kStale}}, "bolvek a.sam -x b.wav", {"b.wav"}},
    {{{"a.sam", Noise(8)}, {"-x", Noise(9)}}, "bolvek a.sam -X", {"a.wav"}},
    {{{"a.vmf", {8, 0x80, 0xFF}}, {"a.wav", kStale}}, "fenrow2 a.vmf -i out.wav", {"out.wav"}},
    // Two outputs that are one file through a link that leads to no file yet.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}},
     "ln -s a.wav b.wav && bolvek a.sam b.sam; e=$?; rm b.wav; exit $e",
     {"a.wav"},
     2,
     "B.SAM          Fehler: Die Zieldatei b.wav ist dieselbe Datei wie a.wav und wird für b.sam nicht "
     "überschrieben.\n"},
    // A folder's one file is what the shell made of DIR/*, of which the tool's own kind counts.
    {{{"sub/a.txt", Noise(8)}, {"a.wav", kStale}},
     "bolvek sub/*",
     {},
     2,
     "Fehler: Die Namen sind, was die Shell aus sub/*.txt macht, und sub/*.sam trifft keine Quelldatei.\n"},
    {{{"sub/a.txt", Noise(8)}, {"a.wav", kStale}}, "bolvek ./sub/a.txt", {"a.wav"}},
    // A second name that names an input with its default extension is one.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"b.wav", kStale}}, "bolvek a b", {"a.wav", "b.wav"}},
    // A pattern is offered only where every shell lists the same for it, and no spelling writes behind a
    // link.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {".h.sam", Noise(10)}, {".h.wav", kStale}},
     "bash -O dotglob -c 'bolvek a.sam b.sam out.wav'; bash -O dotglob -c 'bolvek a.sam b.sam ./'",
     {"a.wav", "b.wav"},
     0,
     "Oder jede in eine eigene Zieldatei im Verzeichnis: a.sam b.sam ./\n"},
    {{{"a-c.wav", kWav}, {"a-c.vac", Noise(9)}},
     "ln -s a-c.vac ln.wav && wimbrel *.wav -x; e=$?; rm ln.wav; exit $e",
     {},
     2,
     "",
     "./ln.wav"},
    // Outside one whole listing, no reading passes over a name that the typed reading converts, and a pattern
    // among several names that matches nothing is named.
    {{{"10.w16", kWav16}, {"9.WAV", kWav}},
     "tirvan 10.w16 9.WAV ./",
     {},
     2,
     "Fehler: Die Namen sind, was die Shell aus * ./ macht, und als * ./ gelesen bliebe die Datei 9.WAV "
     "liegen, "
     "die die getippten Namen umwandeln.\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}},
     "bolvek 'nosub/*.sam' a.sam; bolvek a.sam 'x*.sam' b.sam",
     {},
     2,
     "Fehler: insoundefile x*.sam nicht gefunden.\n"},
    // Nor one that reads a device, which ends the batch there.
    {{{"in.wav", kWav}, {"x.vmf", kStale}}, "sorbek in.wav /dev/null *", {}, 2, "", "in.wav /dev/null '*'"},
    // A spelling is offered only where it does not name another place's file.
    {{{"a.wav", kWav}, {"b.wav", kWav}}, "verwol b a *", {}, 1, "", "./a.wav"},
    // A name that names no file, also with the default extension, is named, and nothing is converted; the
    // last may be a new output.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"d.sam", Noise(10)}},
     "bolvek a.sam b.sam c.sam d.sam",
     {},
     2,
     "Fehler: insoundefile c.sam nicht gefunden.\n"},
    {{{"a.wav", kWav16}, {"b.wav", kWav16}, {"d.wav", kWav16}},
     "tirvan a.wav b.wav c.wav d.wav",
     {},
     2,
     "Fehler: insoundefile c.wav nicht gefunden.\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}}, "bolvek *.sam c.sam out.wav", {}, 2, "c.sam nicht gefunden"},
    // Several inputs never go into one named output, which would keep only the last.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}},
     "bolvek a b c",
     {},
     2,
     "Fehler: a.sam und b.sam gingen alle in die eine Zieldatei c.wav, die nur die letzte behielte.\n"
     "Eine Quelldatei je Zieldatei angeben, etwa: a.sam c\n"
     "Oder jede in eine eigene Zieldatei im Verzeichnis: a b ./\n"},
    // Every name typed counts: one of another kind is named, and nothing is converted. In the shell's order
    // the names are also its "*", of which the default kind counts, so a second run refreshes b.sam.
    {{{"b.wav", kWav}, {"c.wav", kWav}, {"b.sam", kStale}},
     "dravin c.wav b.sam b.wav",
     {},
     2,
     "Fehler: Die Quelldatei b.sam ist nicht vom Typ *.wav.\n"},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}, {"b.sam", kStale}},
     "dravin a.wav b.sam b.wav c.wav",
     {"a.sam", "b.sam", "c.sam"}},
    // Typed among the shell's names, a name counts as well.
    {{{"a.sam", Noise(8)}, {"x.wav", kStale}, {"sub/c.sam", Noise(9)}, {"sub/d.sam", Noise(10)}},
     "bolvek sub/* x.wav a.sam",
     {},
     2,
     "Fehler: Die Quelldatei x.wav ist nicht vom Typ *.sam.\n"},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"b.sam", kStale}, {"sub/c.wav", kWav}, {"sub/d.wav", kWav}},
     "dravin b.sam a.wav sub/*",
     {},
     2,
     "Fehler: Die Quelldatei b.sam ist nicht vom Typ *.wav.\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"x.wav", kStale}},
     "bolvek a.sam x.wav b.sam",
     {},
     2,
     "Fehler: Die Quelldatei x.wav ist nicht vom Typ *.sam.\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}},
     "mkdir sub && bolvek b.sam sub a.sam; e=$?; rmdir sub; exit $e",
     {},
     2,
     "Fehler: sub ist ein Verzeichnis, keine Quelldatei.\n"},
    {{{"a.w16", kWav16}, {"b.txt", Noise(9)}, {"c.wav", kWav16}},
     "tirvan c.wav a.w16 b.txt out.wav",
     {},
     2,
     "Fehler: Die Quelldatei b.txt ist nicht vom Typ *.w16 oder *.wav.\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"c.sam", Noise(10)}, {"c.wav", kStale}},
     "bolvek a b c",
     {"a.wav", "b.wav", "c.wav"}},
    {{{"a.w16", kWav16}, {"b.w16", kWav16}, {"c.w16", kWav16}, {"c.wav", kStale}},
     "tirvan a b c",
     {"a.wav", "b.wav", "c.wav"}},
    {{{"a.vmf", {8, 0x80, 0xFF}}, {"b.vmf", {8, 0x80, 0xFE}}, {"c.vmf", {8, 0x80, 0xFD}}},
     "fenrow a b c",
     {"a.wav", "b.wav", "c.wav"}},
    // So does Bremix, whose names are all inputs.
    {{{"a.pcm", GamePcm(0, 8000, Noise(4))}, {"c.pcm", GamePcm(0, 8000, Noise(5))}},
     "bremix a.pcm b.pcm c.pcm; bremix a b c",
     {},
     3,
     "PCM-Datei b.pcm nicht gefunden.\n"},
    {{{"in.pcm", GamePcm(0, 8000, Noise(4))}},
     "bremix in.pcm out.voc",
     {},
     3,
     "PCM-Datei out.voc nicht gefunden.\n"},
    {{{"a.pcm", GamePcm(0, 8000, Noise(4))}, {"b.pcm", GamePcm(0, 8000, Noise(5))}, {"n.txt", Noise(9)}},
     "bremix a b",
     {"a.VOC", "b.VOC"}},
    {{{"a.pcm", GamePcm(0, 8000, Noise(4))}, {"b.pcm", GamePcm(0, 8000, Noise(5))}},
     "mkdir sub && bremix *; e=$?; rmdir sub; exit $e",
     {"a.VOC", "b.VOC"}},
    {{{"a.pcm", GamePcm(0, 8000, Noise(4))}},
     "bremix a.pcm /dev/null",
     {},
     3,
     "PCM-Datei /dev/null ist keine Datei, sondern eine Pipe oder ein Gerät.\n"},
    {{{"a.pcm", GamePcm(0, 8000, Noise(4))}},
     "bremix a.pcm 'x*'",
     {},
     3,
     "PCM-Datei x*.pcm nicht gefunden.\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}}, "bolvek a.sam b.sam new.wav", {}, 2},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}}, "bolvek a.sam b.sam '*.txt' out.wav", {}, 2},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}}, "bolvek a.sam new.wav", {"new.wav"}},
    // Nor does a quoted wildcard, nor the shell's names, named apart or not; the spellings offered work.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"a.wav", kStale}, {"out.wav", kStale}},
     "bolvek *.sam ./out.wav",
     {},
     2,
     "Eine Quelldatei je Zieldatei angeben, etwa: a.sam ./out.wav\n"
     "Oder jede in eine eigene Zieldatei im Verzeichnis: *.sam ./\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"a.wav", kStale}, {"out.wav", kStale}},
     "bolvek a.sam ./out.wav; bolvek *.sam ./",
     {"out.wav", "a.wav", "b.wav"}},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"a.wav", kStale}, {"out.wav", kStale}},
     "bolvek *.sam out.wav",
     {},
     2},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"a.wav", kStale}, {"out.wav", kStale}},
     "bolvek a.sam b.sam out.wav",
     {},
     2},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"c.sam", Noise(10)}, {"a.wav", kStale}, {"out.wav", kStale}},
     "bolvek a.sam b.sam out.wav",
     {},
     2},
    {{{"a.w16", kWav16}, {"b.w16", kWav16}, {"a.wav", kStale}, {"out.wav", kStale}},
     "tirvan * out.wav",
     {},
     2,
     "Fehler: a.w16 und b.w16 gingen alle in die eine Zieldatei out.wav, die nur die letzte behielte.\n"},
    {{{"a.w16", kWav16}, {"b.w16", kWav16}, {"a.wav", kStale}, {"out.wav", kStale}},
     "tirvan '*' out.wav",
     {},
     2,
     "Oder jede in eine eigene Zieldatei im Verzeichnis: '*' ./\n"},
    // A device takes one conversion after the other.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}}, "bolvek a.sam b.sam /dev/null", {}},
    {{{"a.wav", kWav16}, {"b.wav", kWav16}, {"c.wav", kWav16}, {"d.wav", kWav16}, {"e.wav", kWav16}},
     "tirvan a.wav b.wav c.wav d.wav",
     {}},
    {{{"a.w16", kWav16}, {"b.w16", kWav16}, {"c.w16", kWav16}, {"a.wav", kStale}, {"out.wav", kStale}},
     "tirvan a.w16 b.w16 out.wav",
     {},
     2},
    // Two outputs that are one file: the second is refused.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"b.wav", kStale}},
     "ln -s b.wav a.wav && bolvek '*.sam'; e=$?; rm a.wav; exit $e",
     {"b.wav"},
     2,
     "B.SAM          Fehler: Die Zieldatei b.wav ist dieselbe Datei wie a.wav und wird für b.sam nicht "
     "überschrieben.\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"a.wav", kStale}},
     "ln a.wav b.wav && bolvek *.sam; e=$?; rm b.wav; exit $e",
     {"a.wav"},
     2,
     "B.SAM          Fehler: Die Zieldatei b.wav ist dieselbe Datei wie a.wav und wird für b.sam nicht "
     "überschrieben.\n"},
    // A folder as the output takes the outputs under their own names.
    {{{"a.sam", Noise(8)}}, "mkdir sub && bolvek a.sam sub/", {"sub/a.wav"}, 0, "", "sub/.wav"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}},
     "mkdir sub && bolvek a.sam b.sam sub/",
     {"sub/a.wav", "sub/b.wav"}},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"c.sam", Noise(10)}},
     "mkdir sub && bolvek a.sam b.sam sub/",
     {"sub/a.wav", "sub/b.wav"}},
    {{{"a.sam", Noise(8)}}, "mkdir sub.wav && bolvek a.sam sub", {"sub.wav/a.wav"}},
    {{{"a.sam", Noise(8)}, {"n.txt", Noise(9)}},
     "mkdir sub && bolvek a.sam sub; e=$?; rmdir sub; exit $e",
     {"sub.wav"}},
    {{{"a.sam", Noise(8)}},
     "bolvek a.sam nowhere/",
     {},
     2,
     "Fehler: Das Verzeichnis nowhere/ gibt es nicht.\n"},
    {{{"x", Noise(8)}}, "mkdir sub && frelox x sub/", {"sub/x.snd"}},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"n.txt", Noise(9)}},
     "mkdir sub && verwol a.wav b.wav sub/; e=$?; rmdir sub; exit $e",
     {},
     1,
     "Fehler: sub/ ist ein Verzeichnis. Die Zieldatei darin mit Namen angeben, etwa sub/ziel.wav\n"},
    // Every spelling that a line offers does what it says when it is typed.
    {{{"in.sam", Noise(8)}, {"my out.wav", kStale}},
     "bolvek in.sam 'my out.wav'",
     {},
     2,
     "Soll my out.wav die Zieldatei sein, so mit Verzeichnis angeben: in.sam './my out.wav'\n"},
    {{{"in.sam", Noise(8)}, {"my out.wav", kStale}}, "bolvek in.sam './my out.wav'", {"my out.wav"}},
    {{{"in.sam", Noise(8)}, {"it's.wav", kStale}},
     "bolvek in.sam \"it's.wav\"",
     {},
     2,
     "Soll it's.wav die Zieldatei sein, so mit Verzeichnis angeben: in.sam './it'\\''s.wav'\n"},
    {{{"in.sam", Noise(8)}, {"it's.wav", kStale}}, "bolvek in.sam './it'\\''s.wav'", {"it's.wav"}},
    // Typed again, "*" refreshes its outputs: typed one by one, its names would be refused whole.
    {{{"a.sam", Noise(8)}, {"a.wav", kStale}, {"b.sam", Noise(9)}, {"b.wav", kStale}},
     "bolvek *",
     {"a.wav", "b.wav"},
     0,
     "Die Namen sind, was die Shell aus * macht, und gelten als *, denn einzeln getippt wären sie "
     "verweigert: "
     "Die Quelldatei a.wav ist nicht vom Typ *.sam.\n"},
    {{{"a.sam", Noise(8)}, {"a.wav", kStale}, {"b.sam", Noise(9)}, {"b.wav", kStale}},
     "bolvek a.sam b.sam ./b.wav",
     {},
     2},
    {{{"in.sam", Noise(8)}, {"real.wav", kStale}},
     "ln -s real.wav out.wav && bolvek *; e=$?; rm out.wav; exit $e",
     {"in.wav"}},
    // Nor is a link offered that leads into a folder that is not there.
    {{{"in.sam", Noise(8)}},
     "ln -s nodir/x.wav out.wav && bolvek in.sam out.wav; e=$?; rm out.wav; exit $e",
     {"in.wav"},
     0,
     "",
     "./out.wav"},
    // An absolute name is given apart by a "." among its folders, which no shell's wildcard writes.
    {{{"a.sam", Noise(8)}, {"sub/z.wav", kStale}},
     "bolvek a.sam \"$PWD/sub/z.wav\"",
     {},
     2,
     "/sub/./z.wav\n"},
    {{{"a.sam", Noise(8)}, {"sub/z.wav", kStale}},
     "bolvek a.sam \"$PWD/sub/./z.wav\"; zsh -c 'bolvek a.sam \"$PWD/sub/./z.wav\"'",
     {"sub/z.wav"}},
    {{{"a.sam", Noise(8)}},
     "ln -s a.sam l.sam && bolvek *; e=$?; rm l.sam; exit $e",
     {"a.wav"},
     0,
     "",
     "./l.sam"},
    {{{"a.sam", Noise(8)}},
     "ln a.sam l.sam && bolvek *; e=$?; rm l.sam; exit $e",
     {"a.wav"},
     0,
     "",
     "./l.sam"},
    {{{"a.sam", Noise(8)}},
     "mkdir b.wav && bolvek *; e=$?; rmdir b.wav; exit $e",
     {"a.wav"},
     0,
     "Soll b.wav/ das Zielverzeichnis sein, so mit Verzeichnis angeben: a.sam ./b.wav/\n"},
    {{{"a.sam", Noise(8)}}, "mkdir b.wav && bolvek a.sam ./b.wav/", {"b.wav/a.wav"}},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}},
     "mkdir sub && bolvek a.sam b.sam sub; e=$?; rmdir sub; exit $e",
     {"a.wav", "b.wav"},
     0,
     "gelten als *, denn"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}},
     "mkdir sub && bolvek a.sam b.sam ./sub; e=$?; rmdir sub; exit $e",
     {},
     2},
    {{{"a.sam", Noise(8)}}, "mkdir sub && bolvek a.sam ./sub; e=$?; rmdir sub; exit $e", {"sub.wav"}},
    {{{"a.raw", Noise(8)}, {"b.raw", Noise(9)}, {"out.snd", kStale}},
     "pelvor *.raw -r8000 out.snd",
     {},
     2,
     "Fehler: a.raw und b.raw gingen alle in die eine Zieldatei out.snd, die nur die letzte behielte.\n",
     "nicht gefunden"},
    {{{"a.raw", Noise(8)}, {"b.raw", Noise(9)}, {"out.snd", kStale}}, "pelvor '*.raw' out.snd -r8000", {}, 2},
    // The shell's names after typed names, behind a switch, or of a second wildcard: where the names typed
    // one by one would be refused, the line is refused, and the wildcards quoted are offered.
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"x.wav", kWav}, {"sub/y.wav", kWav}, {"sub/z.wav", kStale}},
     "bolvek a.sam b.sam sub/*",
     {},
     2,
     "Fehler: Die Quelldatei sub/y.wav ist nicht vom Typ *.sam.\n"
     "Ist der Platzhalter gemeint, so ihn in Anführungszeichen angeben: '*.sam' 'sub/*.wav'\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"x.wav", kWav}, {"sub/y.wav", kWav}, {"sub/z.wav", kStale}},
     "bolvek '*.sam' 'sub/*.wav'",
     {"sub/a.wav", "sub/b.wav"}},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"sub/y.wav", kWav}, {"sub/z.wav", kStale}},
     "bolvek *.sam sub/*",
     {},
     2},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"sub/z.wav", kStale}},
     "bolvek * sub/*",
     {},
     2,
     "Ist der Platzhalter gemeint, so ihn in Anführungszeichen angeben: '*' 'sub/*.wav'\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"sub/z.wav", kStale}},
     "bolvek '*' 'sub/*.wav'",
     {"sub/a.wav", "sub/b.wav"}},
    // A pattern for the outputs names them in its folder, which must be there; one that matches inputs names
    // more inputs.
    {{{"a.sam", Noise(8)}, {"a.wav", kStale}, {"sub/n.txt", Noise(9)}},
     "bolvek a.sam 'sub/*.wav'",
     {"sub/a.wav"}},
    {{{"a.sam", Noise(8)}, {"a.wav", kStale}},
     "bolvek a.sam 'nosub/*.wav'",
     {},
     2,
     "Fehler: Das Verzeichnis nosub/ gibt es nicht.\n"},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"sub/c.sam", Noise(10)}, {"sub/d.sam", Noise(11)}},
     "bolvek *.sam sub/*.sam; bolvek a.sam 'sub/*.sam'",
     {"a.wav", "b.wav", "c.wav", "d.wav"}},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"sub/z.wav", kStale}},
     "bolvek a.sam b.sam ./sub/z.wav",
     {},
     2},
    // One name behind the shell's names that is an input as typed is no output of the wildcard, nor of the
    // wildcard quoted, unless it is named apart.
    {{{"a.sam", Noise(8)}, {"sub/x.sam", Noise(9)}, {"sub/y.sam", Noise(10)}},
     "bolvek sub/*.sam a.sam; bolvek 'sub/*.SAM' a.sam",
     {"x.wav", "y.wav", "a.wav"}},
    {{{"a.sam", Noise(8)}, {"sub/x.sam", Noise(9)}, {"sub/y.sam", Noise(10)}},
     "bolvek 'sub/*.SAM' ./a.sam",
     {"x.wav", "y.wav", "a.wav"}},
    {{{"a.wav", Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16)},
      {"sub/x.wav", Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16)},
      {"sub/y.wav", Wav({0x00, 0x00, 0x34, 0x12}, 8000, 16)}},
     "tirvan sub/*.wav a.wav",
     {},
     2},
    {{{"a.sam", Noise(8)}, {"sub/b.sam", Noise(9)}, {"sub/z.wav", kStale}}, "zsh -c 'bolvek **/*'", {}, 2},
    {{{"a.sam", Noise(8)}, {"sub/b.sam", Noise(9)}, {"sub/b.wav", kStale}},
     "bash -O globstar -c 'bolvek **'",
     {},
     2},
    {{{"a.vmf", {8, 0x80, 0xFF}}, {"b.vmf", {8, 0x80, 0xFE}}, {"user.wav", kStale}},
     "fenrow a.vmf -i *",
     {},
     2},
    {{{"a.w16", kWav16}, {"b.w16", kWav16}, {"c.wav", kWav16}}, "tirvan a.w16 -s *", {}, 2},
    {{{"a.wst", Wav({0x10, 0x20, 0x30, 0x40}, 8000, 8, 2)},
      {"b.wst", Wav({0x10, 0x20, 0x30, 0x40}, 8000, 8, 2)},
      {"user.wav", kStale}},
     "gaspel a.wst -s *",
     {},
     2},
    {{{"a.r16", Noise(8)}, {"b.r16", Noise(9)}, {"user.raw", kStale}}, "dormek a.r16 -s *", {}, 2},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"user.vmf", kStale}}, "sorbek a.wav -x *", {}, 2},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"user.wav", kStale}}, "bolvek a.sam -x *", {}, 2},
    {{{"a.sam", Noise(8)}, {"b.sam", Noise(9)}, {"user.txt", kStale}},
     "bolvek a.sam -x *",
     {},
     2,
     "Fehler: Die Quelldatei user.txt ist nicht vom Typ *.sam.\n"},
    // A one-output tool takes no name of a listing for its output, wherever the listing starts, and refuses
    // names that it has no place for.
    {{{"intro.wav", kWav}, {"w/a.wav", kWav}, {"w/b.wav", kWav}, {"w/c.wav", kWav}, {"w/d.wav", kWav}},
     "cd w && verwol ../intro.wav *",
     {},
     1,
     "Fehler: Die Namen sind, was die Shell aus ../intro.wav *.wav macht, und ein Platzhalter nennt keine "
     "Zieldatei.\n",
     "Zu viele Namen"},
    {{{"intro.wav", kWav}, {"w/a.wav", kWav}, {"w/b.wav", kStale}},
     "cd w && verwol ../intro.wav *",
     {},
     1,
     "Soll b.wav die Zieldatei sein, so mit Verzeichnis angeben: ../intro.wav a.wav ./b.wav\n"},
    {{{"intro.wav", kWav}, {"w/a.wav", kWav}, {"w/b.wav", kStale}},
     "cd w && verwol ../intro.wav a.wav ./b.wav",
     {"w/b.wav"}},
    {{{"drums.wav", kWav}, {"w/a.wav", kWav}, {"w/b.wav", kWav}, {"w/c.wav", kWav}, {"w/d.wav", kWav}},
     "cd w && pardux ../drums.wav *.wav mix.wav",
     {},
     1,
     "Fehler: Zu viele Namen: Pardux nimmt vier Quelldateien (oder -) und eine Zieldatei.\n"},
    {{{"x", Noise(8)}, {"a.snd", kStale}, {"b.snd", kStale}, {"a.wav", kWav}}, "frelox x *.snd", {}, 1},
    {{{"x", Noise(8)}, {"a.snd", kStale}, {"b.snd", kStale}},
     "frelox x *.snd",
     {},
     1,
     "Die Namen sind, was die Shell aus x *.snd macht.\n"},
    {{{"l.txt", AsBytes("b.wav")}, {"a.wav", kWav}, {"b.wav", kWav}, {"n.txt", Noise(9)}},
     "lumbrek l.txt *.wav",
     {},
     1},
    {{{"l.txt", AsBytes("a.wav")}, {"a.wav", kWav}}, "lumbrek l.txt out.syn extra", {}, 1, "Zu viele Namen"},
    {{{"a.raw", Noise(8)}}, "frelox a.raw b.snd -s 100", {}, 1, "Startoffsett ist ungültig.\n"},
    // A place holds whatever word stands in it where the tool reads it so, "-intro" for -intro.wav too.
    {{{"-intro.wav", kWav}, {"sub/a.wav", kWav}, {"sub/b.wav", kStale}},
     "verwol -intro sub/*",
     {},
     1,
     "Soll sub/b.wav die Zieldatei sein, so mit Verzeichnis angeben: -intro sub/a.wav ./sub/b.wav\n"},
    {{{"-intro.wav", kWav}, {"sub/a.wav", kWav}, {"sub/b.wav", kStale}},
     "verwol -intro sub/a.wav ./sub/b.wav",
     {"sub/b.wav"}},
    {{{"-intro.wav", kWav}, {"sub/a.wav", kWav}, {"sub/b.wav", kWav}, {"sub/c.wav", kWav}},
     "verwol -intro sub/*",
     {},
     1,
     "Soll sub/b.wav die Zieldatei sein, so mit Verzeichnis angeben: -intro sub/a.wav ./sub/b.wav\n",
     "Zu viele Namen"},
    {{{"-m2.wav", kWav}, {"sub/a.wav", kWav}, {"sub/b.wav", kWav}, {"sub/c.wav", kStale}},
     "pardux - -m2 sub/*",
     {},
     1,
     "Soll sub/c.wav die Zieldatei sein, so mit Verzeichnis angeben: - -m2 sub/a.wav sub/b.wav "
     "./sub/c.wav\n"},
    {{{"-m2.wav", kWav}, {"sub/a.wav", kWav}, {"sub/b.wav", kWav}, {"sub/c.wav", kStale}},
     "pardux - -m2 sub/a.wav sub/b.wav ./sub/c.wav",
     {"sub/c.wav"}},
    // A listing is named by the pattern that a shell which compares case makes of it.
    {{{"intro.wav", kWav}, {"w/a.wav", kWav}, {"w/b.wav", kWav}, {"w/c.wav", kWav}, {"w/D.WAV", kWav}},
     "cd w && verwol ../intro.wav *",
     {},
     1,
     "Die Namen sind, was die Shell aus ../intro.wav * macht, "},
    {{{"a.raw", Noise(8)}, {"b.raw", Noise(9)}},
     "frelox *.raw out.snd",
     {},
     1,
     "Fehler: Zu viele Namen: Frelox nimmt eine Quelldatei und eine Zieldatei.\n"
     "Die Namen sind, was die Shell aus *.raw out.snd macht.\n",
     "ziel"},
    {{{"a.raw", Noise(8)}, {"b.raw", Noise(9)}}, "frelox *.raw ./ziel.snd", {}, 1, "Zu viele Namen"},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}},
     "verwol *.wav ./ziel.wav",
     {},
     1,
     "./c.wav\n",
     "Zu viele Namen"},
    // Placeholders take places, so a listing behind them reaches the output's place.
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}},
     "pardux - - *",
     {},
     1,
     "Soll c.wav die Zieldatei sein, so mit Verzeichnis angeben: - - a.wav b.wav ./c.wav\n"},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}}, "pardux - - a.wav b.wav ./c.wav", {"c.wav"}},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}}, "pardux *.wav - out.wav", {"out.wav"}},
    {{{"b.wav", kWav}, {"c.wav", kWav}, {"d.wav", kWav}}, "pardux - b.wav c.wav d.wav out.wav", {"out.wav"}},
    {{{"a.wav", kWav}, {"b.wav", kWav}, {"c.wav", kWav}, {"d.wav", kWav}, {"e.wav", kWav}},
     "pardux - - *; pardux - *.wav; pardux * - - out.wav; pardux *.wav - out.wav; "
     "pardux - - a.wav b.wav c.wav d.wav ./e.wav; pardux a.wav b.wav c.wav d.wav out.wav x.wav",
     {},
     1,
     "Fehler: Zu viele Namen: Pardux nimmt vier Quelldateien (oder -) und eine Zieldatei.\n"},
};

// Lines whose order is that of a locale, which the shell sorts by.
const Line kLocaleLines[] = {
    // Accents count after the letters: the names are the shell's "*", and the stray WAV is left alone.
    {{{"äb.sam", Noise(8)}, {"ac.sam", Noise(9)}, {"x.wav", kStale}},
     "LC_ALL=de_DE.UTF-8 bash -c 'bolvek *'",
     {"äb.wav", "ac.wav"}},
    {{{"anfang.sam", Noise(8)}, {"Übung.sam", Noise(9)}, {"zz.wav", kStale}},
     "LC_ALL=de_DE.UTF-8 bash -c 'bolvek *'",
     {"anfang.wav", "Übung.wav"}},
    // Two names in a locale's order are "in out" or the shell's "*": neither is taken.
    {{{"äb.sam", Noise(8)}, {"ac.wav", kStale}}, "LC_ALL=de_DE.UTF-8 bash -c 'bolvek *'", {}, 2},
    // So is punctuation.
    {{{"ab.sam", Noise(8)}, {"a-c.wav", kStale}},
     "LC_ALL=en_US.UTF-8 bash -c 'bolvek *'",
     {},
     2,
     "Die Namen sind, was die Shell aus * macht, und getippt würde die vorhandene Datei a-c.wav ersetzt, die "
     "* "
     "weder liest noch schreibt.\n"},
    {{{"a-b.sam", Noise(8)}, {"ac.sam", Noise(9)}, {"zz.wav", kStale}},
     "LC_ALL=en_US.UTF-8 bash -c 'bolvek *'",
     {"a-b.wav", "ac.wav"}},
};

// The files of the working directory and of its folders.
std::set<std::string> AllFiles() {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    if (!entry.is_directory()) files.insert(entry.path().lexically_relative(".").string());
  }
  return files;
}

bool HasLocale(const std::string& name) {
  return system(("locale -a 2>/dev/null | grep -qix '" + name + "'").c_str()) == 0;
}

// Runs each line in a folder of its own, and holds it to what it must write and say.
class ShellWildcards : public ProgramTest {
 protected:
  void ExpectLines(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
      Clear();
      for (const auto& [name, content] : line.folder) Put(name, content);
      SCOPED_TRACE(line.typed + "   in " + testing::PrintToString(Files()));

      const Outcome run = Run({"sh", "-c", line.typed});
      EXPECT_EQ(run.exit_code, line.exit_code) << run.out << run.err;
      EXPECT_THAT(run.out + run.err, HasSubstr(line.said));
      if (!line.not_said.empty()) {
        EXPECT_THAT(run.out + run.err, Not(HasSubstr(line.not_said)));
      }
      for (const auto& [name, content] : line.folder) {
        if (!line.outputs.contains(name)) {
          EXPECT_EQ(Get(name), content) << name << " has changed";
        }
      }
      for (const std::string& name : line.outputs) {
        const auto before = line.folder.find(name);
        EXPECT_TRUE(before == line.folder.end() || Get(name) != before->second) << name << " was not written";
      }
      std::set<std::string> expected;
      for (const auto& entry : line.folder) expected.insert(entry.first);
      expected.insert(line.outputs.begin(), line.outputs.end());
      EXPECT_EQ(AllFiles(), expected);
    }
  }
};

}  // namespace

TEST_F(ShellWildcards, ChangeNoFileButTheOutputsOfTheirInputs) {
  std::vector<Line> lines(std::begin(kOtherLines), std::end(kOtherLines));
  lines.insert(lines.end(), std::begin(kTypedLines), std::end(kTypedLines));
  for (const BatchTool& tool : kBatchTools) {
    for (Line& line : LinesFor(tool)) lines.push_back(std::move(line));
  }
  ExpectLines(lines);
}

TEST_F(ShellWildcards, TakeTheOrderOfTheUsersLocaleForTheShells) {
  for (const char* locale : {"de_DE.utf8", "en_US.utf8"}) {
    if (!HasLocale(locale)) GTEST_SKIP() << "The locale " << locale << " is not made here (locale-gen)";
  }
  ExpectLines({std::begin(kLocaleLines), std::end(kLocaleLines)});
}
