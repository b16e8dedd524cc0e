// Lyrafix: loads XMI files and their timbres, and plays them through the driver kit.
// It never ends the program; an operation that fails leaves its number in `MusicError`.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/dos/files.h"
#include "platform/driver_kit/driver_kit.h"
#include "platform/pc/machine.h"
#include "xmi_engine/music_errors.h"
#include "xmi_engine/music_options.h"

constexpr std::string_view kXmiEngineVersion = "Lyrafix v1.17d";

inline bool MusicFileExists(const Path& file) { return CanOpen(file); }

// Some bytes of a file. A size of 0 is that of the whole file.
struct MusicFilePart {
  Path file;
  uint32_t offset = 0;
  uint32_t size = 0;
};

class TimbreDirectory;

class XmiEngine {
 public:
  XmiEngine(Machine& machine, const Parameters& parameters);

  // Driver images. While music is not active these succeed and do nothing. Only a file replaces a held image.
  bool LoadDriverImage(FarPointer image, uint16_t size);
  bool LoadDriverFile(const std::string& name, uint32_t offset = 0, uint32_t size = 0);
  bool UnloadDriver();

  // Loading (xmi_loaders.cpp). A load releases the one before it.
  uint16_t GetXmiSequenceCount(const Path& xmi, uint32_t start = 0);
  // The first sequence, with the timbres that the driver asks for.
  bool LoadXmi(const Path& xmi, const Path& bank) { return LoadXmiPart({xmi}, {bank}); }
  bool LoadXmiPart(const MusicFilePart& xmi, const MusicFilePart& bank);
  // Any sequence, with all timbres of the bank.
  bool LoadXmiSequence(const Path& xmi, const Path& bank, uint16_t number) {
    return LoadXmiSequencePart({xmi}, {bank}, number);
  }
  bool LoadXmiSequencePart(const MusicFilePart& xmi, const MusicFilePart& bank, uint16_t number);

  // The loaded sequence. It always starts from its beginning.
  bool StartMusic();
  bool StopMusic();
  SequenceStatus GetXmiStatus();
  uint16_t GetXmiVolume();
  void SetXmiVolume(uint16_t percent);
  FarPointer GetXmiImage() const { return held_.XmiImage; }
  bool ReleaseXmi();

  void ShowMusicError() const;

  MusicOptions options;
  bool MusicActive = false;
  MusicFault MusicError = MusicFault::None;
  bool DriverLoaded = false;
  bool SequenceReady = false;
  double PlayTimeFactor = 1;

 private:
  void MusicUnitInit(const Parameters& parameters);
  bool InstallMusicInterface();
  void MusicExitHandler();

  bool AcceptDriverImage();
  bool HasSequence(MusicFault otherwise = MusicFault::None);

  bool LoadWith(const MusicFilePart& xmi, const MusicFilePart& bank,
                const std::function<MusicFault()>& prepare);
  MusicFault ReadXmiImage(const MusicFilePart& xmi, const Path& bank);
  MusicFault BringUpDevice();
  MusicFault RegisterSequence(uint16_t number);
  bool TimbreCacheActive() const { return !held_.TimbreCache.IsNil(); }
  TimbreNumber NextRequest() { return kit_->NextTimbreRequest(held_.DriverHandle, held_.SequenceHandle); }
  class TimbreTally;
  MusicFault ServeTimbreRequests(const MusicFilePart& bank);
  MusicFault ServeTimbreRequest(InputFile& bank, uint64_t record_position, TimbreTally& tally);
  MusicFault RegisterWithWholeBank(const MusicFilePart& bank, uint16_t number);
  bool InstallWholeBank(FarPointer bank, const TimbreDirectory& directory, TimbreTally& tally);
  void InstallStandIns(FarPointer bank, const TimbreDirectory& directory, TimbreTally& tally);
  MusicFault JudgeWholeBank(MusicFault of_bank, const TimbreTally& tally);
  bool IsSilentWith(const TimbreTally& tally) const;
  bool HoldsATimbreThatFits(InputFile& file, const MusicFilePart& bank, const TimbreDirectory& directory);
  MusicFault WithWorkingBlock(InputFile& file, uint64_t size,
                              const std::function<MusicFault(FarPointer)>& use);

  bool AllocateMusicBlock(uint32_t size, FarPointer& block);
  // A block that is not held is passed over; one that has been freed becomes nil.
  bool ReleaseMusicBlock(FarPointer& block);
  bool Fail(MusicFault error);

  Machine& machine_;
  std::unique_ptr<DriverKit> kit_;

  // What the engine has of DOS and of the kit. A block that it does not hold is nil.
  struct {
    FarPointer InterfaceBlock, DriverImage, XmiImage, StateTable, TimbreCache;
    KitHandle DriverHandle = kNoHandle;
    KitHandle SequenceHandle = kNoHandle;
  } held_;

  ExitProcedure exit_procedure_{[this] { MusicExitHandler(); }};
};
