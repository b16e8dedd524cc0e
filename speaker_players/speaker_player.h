// The body of the four speaker players: one file is loaded whole, and played by one method.
#pragma once

#include <string_view>
#include <vector>

#include "speaker_players/play_method.h"
#include "speaker_players/sample_detection.h"

enum class SpeakerSyntax {
  Switches,  // name [-sRATE] [-mCLOCK], in any order; a name without an extension is searched for.
  NameRateClock,
  NameRate,
};

struct SpeakerMethodSwitch {
  std::string_view spelling;
  PlayMethod method;
};

// What sets a version apart.
struct SpeakerPlayerVersion {
  std::string_view banner;
  std::string_view usage;
  SpeakerSyntax syntax;

  uint64_t largest_file = UINT64_MAX;
  int too_long_exit_code = 0;
  bool plays_first_segment_only = false;
  std::string_view no_memory_text = "Nicht genug Speicher frei.";
  std::string_view loading_text = "Lese Sounddaten.";

  // A version without one detects no format at all.
  VocDetector detect_voc = nullptr;
  PlayMethod method;
  // Of those that are given, the last in this list is used.
  std::vector<SpeakerMethodSwitch> method_switches;
};

int RunSpeakerPlayer(int argc, char** argv, const SpeakerPlayerVersion& version);
