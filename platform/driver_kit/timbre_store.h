#pragma once

#include <map>

#include "platform/driver_kit/music_driver.h"

// Keeps a driver's timbres, which are all of one size, in the cache block that the program has handed over.
class TimbreStore {
 public:
  explicit TimbreStore(size_t timbre_size) : timbre_size_(timbre_size) {}

  void SetRoom(MutableBytes room) {
    free_ = room;
    timbres_.clear();
  }

  // A timbre of another size, or one for which there is no room, is dropped: then the result is false.
  bool Add(TimbreNumber number, Bytes data) {
    if (data.size() != timbre_size_ || free_.size() < timbre_size_) return false;
    std::copy(data.begin(), data.end(), free_.begin());
    timbres_[number] = free_.first(timbre_size_);
    free_ = free_.subspan(timbre_size_);
    return true;
  }

  // No bytes for a timbre that is not there.
  Bytes Find(TimbreNumber number) const {
    const auto found = timbres_.find(number);
    return found == timbres_.end() ? Bytes() : found->second;
  }

 private:
  size_t timbre_size_;
  MutableBytes free_;
  std::map<TimbreNumber, Bytes> timbres_;
};
