// The body of Welmar and Tolvan, which play the files of a directory one after the other.
#pragma once

#include <string_view>

#include "sample_players/sample_player.h"

struct SampleBrowserTraits {
  SamplePlayerTraits player;
  std::string_view usage;
  std::string_view format;  // "WAV": the extension, and the word for a file in the messages.
  std::string_view default_destination;
  SoundFault (SamplePlayer::*load)(const Path& file);
  bool has_replay_key = false;
  // Whether copy, move and delete come before the sound is stopped.
  bool plays_during_file_commands = false;
  bool ends_line_after_move = false;
};

void BrowseSamples(const Parameters& parameters, const SampleBrowserTraits& traits);
