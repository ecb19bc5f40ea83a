// The boards a search has seen, each stored once as its own bytes: two boards
// are the same only when their bytes are, so no hash collision can prune a
// line. An entry's bytes may carry a tail that is kept but neither hashed nor
// compared (what a board needs to be rebuilt the same way, beyond its state).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace model {

// A list that grows by blocks of its own: nothing is moved when it grows, so
// it never holds twice its size at once (a page's memory never shrinks).
template <class T, size_t kBlock = 16384>
class Chunked {
 public:
  void push_back(const T& v) {
    // Left unset: every place is written before it is read.
    if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::unique_ptr<T[]>(new T[kBlock]));
    blocks_[size_ / kBlock][size_ % kBlock] = v;
    ++size_;
  }
  T& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const T& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  T& back() { return (*this)[size_ - 1]; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t bytesHeld() const { return blocks_.size() * kBlock * sizeof(T) + blocks_.capacity() * sizeof(void*); }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t size_ = 0;
};

class StateTable {
 public:
  // Adds the entry unless one with the same key is there; true when it is new
  // (its index is then size() - 1). `hash` is any 64 bits that equal keys
  // share (Hash() of the key, unless the caller keeps one of its own): only
  // the bytes decide.
  bool Add(const uint8_t* bytes, size_t keyLength, size_t totalLength, uint64_t hash) {
    const size_t slot = Find(bytes, keyLength, hash);
    if (slot == kFound) return false;
    Insert(slot, bytes, keyLength, totalLength, hash);
    return true;
  }
  bool Add(const uint8_t* bytes, size_t keyLength, size_t totalLength) {
    return Add(bytes, keyLength, totalLength, Hash(bytes, keyLength));
  }
  // Add in two steps, for a caller that writes the bytes past the key only
  // for an entry that is new: Find gives kFound, or the slot to Insert the
  // entry at, good until the table next changes.
  static constexpr size_t kFound = ~size_t{0};
  size_t Find(const uint8_t* key, size_t keyLength, uint64_t hash);
  void Insert(size_t slot, const uint8_t* bytes, size_t keyLength, size_t totalLength, uint64_t hash);

  size_t size() const { return entries_.size(); }
  const uint8_t* bytes(uint32_t i) const { return At(entries_[i].offset) + kHead; }
  size_t length(uint32_t i) const { return entries_[i].keyLength + entries_[i].tailLength; }
  // Memory held, in bytes.
  size_t bytesHeld() const;

  // The same in every build: 64-bit arithmetic on the bytes alone.
  static uint64_t Hash(const uint8_t* bytes, size_t length);

 private:
  static constexpr int kBlockBits = 18;
  // Each entry's bytes begin with its key's length, so that a slot leads to
  // the bytes to compare without a look at the list of entries.
  static constexpr size_t kHead = 2;
  struct Entry {
    uint32_t offset;  // block and place in it
    uint16_t keyLength;
    uint16_t tailLength;
  };
  const uint8_t* At(uint32_t offset) const {
    return blocks_[offset >> kBlockBits].get() + (offset & ((1u << kBlockBits) - 1));
  }
  void Grow();
  static uint32_t SlotHash(uint64_t h) { return static_cast<uint32_t>(h ^ (h >> 32)); }

  std::vector<std::unique_ptr<uint8_t[]>> blocks_;  // entries never cross a block
  size_t used_ = 0;                                 // bytes used of the last block
  Chunked<Entry> entries_;
  // 32 bits of the hash above the entry's offset + 1, so that growing and
  // most compares need no entry; 0 is free.
  std::vector<uint64_t> slots_;
};

}  // namespace model
