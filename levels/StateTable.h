// The boards a search has seen, each stored once as its own bytes: two boards
// are the same only when their bytes are, so no hash collision can prune a
// line. An entry's bytes may carry a tail that is kept but neither hashed nor
// compared (what a board needs to be rebuilt the same way, beyond its state).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {

class StateTable {
 public:
  // Adds the entry unless one with the same key is there. Returns its index and
  // whether it is new.
  struct Added {
    uint32_t index;
    bool fresh;
  };
  Added Add(const uint8_t* bytes, size_t keyLength, size_t totalLength);

  size_t size() const { return entries_.size(); }
  const uint8_t* bytes(uint32_t i) const { return arena_.data() + entries_[i].offset; }
  size_t length(uint32_t i) const { return entries_[i].keyLength + entries_[i].tailLength; }
  // Memory held, in bytes.
  size_t bytesHeld() const;
  void Clear();

  // The same in every build: 64-bit arithmetic on the bytes alone.
  static uint64_t Hash(const uint8_t* bytes, size_t length);

 private:
  struct Entry {
    uint32_t offset;
    uint16_t keyLength;
    uint16_t tailLength;
  };
  void Grow();

  std::vector<uint8_t> arena_;
  std::vector<Entry> entries_;
  // The low half of the hash above the entry index + 1, so that growing and
  // most compares need no entry; 0 is free.
  std::vector<uint64_t> slots_;
};

}  // namespace model
