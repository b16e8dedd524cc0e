// The body of Tambrel, Glokar and Harvex, which repeat each sequence of one file until the user moves on.
#pragma once

#include <string_view>

#include "xmi_players/xmi_player.h"

struct SingleXmiTraits {
  std::string_view name;
  std::string_view title;
  std::string_view usage;  // Between the title and the keys.
  BuiltInDriver driver;
  std::string_view bank_extension;
  bool enter_quits = false;
};

void XmiPlayerMain(const Parameters& parameters, const SingleXmiTraits& traits);
