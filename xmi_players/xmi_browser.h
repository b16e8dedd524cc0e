// The body of Lauvix and Rondak, which play the XMI files of the current directory one after the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/directory_search.h"
#include "xmi_players/time_limit.h"
#include "xmi_players/xmi_player.h"

struct XmiBrowserTraits {
  std::string_view name;
  std::string_view title;
  size_t blanks_behind_title;
  BuiltInDriver driver;
  std::string_view own_key_help = {};  // Lines for the keys that only this player has.
  bool ends_last_line = false;         // That of a message with which the program ends.
  bool shows_title_after_shell = false;
};

// The options that both players have. Keys change the modes for all later files.
struct XmiBrowserOptions {
  bool LongMode;
  bool LoopMode;
  bool InfoMode;
  std::optional<std::string> StartXmiName;  // Until the walk has reached it.
  std::string CopyDestination;

  static XmiBrowserOptions Read(const Parameters& parameters);
};

// A player's main block checks the requirements, reads the options that are its own, and starts the walk.
class XmiBrowser {
 public:
  // Starts the engine and writes the banner.
  XmiBrowser(const Parameters& parameters, const XmiBrowserTraits& traits);

  // Ends the program unless there is music and a command interpreter.
  void CheckRequirements();
  void UseDriverFile(const std::string& name);
  void SetTimeLimit(int32_t seconds);

  // The first file in the directory that has this extension. Ends the program when there is none.
  Path FirstBank(std::string_view extension, int exit_code) const;

  void Walk(const Path& bank);

  void ShowXmiBrowserKeys() const;
  [[noreturn]] void Fail(std::string_view message, int exit_code) const;

 private:
  void WalkOnce(const Path& bank);
  void PlayOneXmi(const DirectoryEntry& file, const Path& bank);
  bool Load(const DirectoryEntry& file, const Path& bank, int index);
  std::optional<Key> PlaySequence(const DirectoryEntry& file);
  bool Restart();
  bool Repeat();
  std::optional<Key> NextCommand();

  void ToggleLoopMode();
  void SetLongMode(bool is_on);
  void ChangeVolume(int step);
  void ShowInfo(const DirectoryEntry& file);
  void OpenXmiBrowserShell(const DirectoryEntry& file);
  void RunFileCommand(Key command, const Path& file);

  void WriteErrorReport() const;
  void PrintMusicError() const;
  [[noreturn]] void FailWithMusicError() const;

  const XmiBrowserTraits& traits_;
  XmiPlayer player_;
  XmiEngine& engine_ = player_.engine;
  Keyboard& keyboard_ = player_.machine.keyboard;
  TimeLimit time_limit_{player_.machine.bios};

  XmiBrowserOptions options_;
  bool pass_has_played_ = false;

  ExitProcedure show_cursor_{[this] { SetLongMode(false); }};
};
