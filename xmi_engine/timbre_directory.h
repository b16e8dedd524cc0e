#pragma once

#include <map>
#include <optional>
#include <vector>

#include "common/timbre_bank.h"

// The entries at the start of a timbre bank, up to the end mark or as far as the bytes go.
class TimbreDirectory {
 public:
  explicit TimbreDirectory(Bytes bytes) {
    ByteReader reader(bytes);
    while (const std::optional<TimbreBankEntry> entry = TimbreBankEntry::Read(reader)) {
      has_end_mark_ = entry->IsEndMark();
      if (has_end_mark_) break;
      entries_.push_back(*entry);
      offsets_.emplace(entry->Number(), entry->offset);
    }
  }

  const std::vector<TimbreBankEntry>& Entries() const { return entries_; }
  bool HasEndMark() const { return has_end_mark_; }

  // Where the record lies that serves a driver's request. The patches of bank 0 stand first and in order, so
  // they are taken by position. A timbre that the bank lacks, a patch of bank 0 beyond the directory too,
  // gets the stand-in.
  std::optional<uint32_t> OffsetFor(uint16_t request) const {
    if (HighByte(request) == 0 && request < entries_.size()) return entries_[request].offset;
    if (const auto found = offsets_.find(request); found != offsets_.end()) return found->second;
    return StandIn();
  }

  bool Holds(uint16_t number) const { return offsets_.contains(number); }

  // The first entry's record sounds in place of a timbre that the bank lacks.
  std::optional<uint32_t> StandIn() const {
    return entries_.empty() ? std::nullopt : std::optional(entries_.front().offset);
  }

 private:
  std::vector<TimbreBankEntry> entries_;
  std::map<uint16_t, uint32_t> offsets_;  // Of the first entry with each number.
  bool has_end_mark_ = false;
};
