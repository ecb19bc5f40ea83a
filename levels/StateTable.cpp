/*
 * Keeps byte strings in fixed blocks and finds them through an open-addressed table of 64-bit
 * slots. Find walks the slots from the hash and gives a free one when the key is new; Insert then
 * copies the bytes and fills that slot. Only Find grows the table, so the slot it returns still
 * holds for the Insert that follows.
 */
#include "levels/StateTable.h"

#include <cstring>
#include <stdexcept>

namespace model {

// The length goes into the seed, so a key and the same key with zero bytes added start
// differently. Eleven bytes are mixed as eight, then three.
uint64_t StateTable::Hash(const uint8_t* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xff51afd7ed558ccdull);
  auto mix = [&](uint64_t v) {
    h ^= v;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v = 0;
    for (int b = 0; b < 8; ++b) v |= static_cast<uint64_t>(p[i + static_cast<size_t>(b)]) << (8 * b);
    mix(v);
  }
  uint64_t v = 0;
  for (int b = 0; i < n; ++i, ++b) v |= static_cast<uint64_t>(p[i]) << (8 * b);
  mix(v);
  h ^= h >> 29;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 32;
  return h;
}

// The size stays a power of two, as the mask needs. The hash half of a slot is enough to place it
// again.
void StateTable::Grow() {
  const size_t size = slots_.empty() ? 1024 : slots_.size() * 2;
  std::vector<uint64_t> slots(size, 0);
  const size_t mask = size - 1;
  for (uint64_t v : slots_) {
    if (!v) continue;
    size_t s = static_cast<size_t>(v >> 32) & mask;
    while (slots[s]) s = (s + 1) & mask;
    slots[s] = v;
  }
  slots_.swap(slots);
}

size_t StateTable::Find(const uint8_t* bytes, size_t keyLength, uint64_t fullHash) {
  if (keyLength > 0xffff) throw std::length_error("board too long to keep");
  // Growing at three quarters keeps a free slot to end each probe: 1024 slots double once 768
  // entries are held.
  if ((entries_.size() + 1) * 4 > slots_.size() * 3) Grow();
  const uint64_t hash = SlotHash(fullHash);
  const size_t mask = slots_.size() - 1;
  size_t s = static_cast<size_t>(hash) & mask;
  for (; slots_[s]; s = (s + 1) & mask) {
    if ((slots_[s] >> 32) != hash) continue;
    const uint8_t* p = At(static_cast<uint32_t>(slots_[s] & 0xffffffffu) - 1);
    if ((p[0] | size_t{p[1]} << 8) == keyLength && std::memcmp(p + kHead, bytes, keyLength) == 0) return kFound;
  }
  return s;
}

void StateTable::Insert(size_t s, const uint8_t* bytes, size_t keyLength, size_t totalLength, uint64_t fullHash) {
  constexpr size_t kBlock = size_t{1} << kBlockBits;
  if (keyLength > 0xffff || totalLength - keyLength > 0xffff) throw std::length_error("board too long to keep");
  // The largest entry, 2 + 65535 + 65535 bytes, is half a block, so a fresh block always has room.
  if (blocks_.empty() || used_ + kHead + totalLength > kBlock) {
    // The last block's last offset + 1 still fits in 32 bits.
    if (blocks_.size() + 1 >= (size_t{1} << (32 - kBlockBits)) || entries_.size() >= 0xfffffffeu)
      throw std::length_error("boards too many to keep");
    blocks_.push_back(std::unique_ptr<uint8_t[]>(new uint8_t[kBlock]));
    used_ = 0;
  }
  const uint32_t offset = static_cast<uint32_t>(((blocks_.size() - 1) << kBlockBits) | used_);
  uint8_t* to = blocks_.back().get() + used_;
  to[0] = static_cast<uint8_t>(keyLength);
  to[1] = static_cast<uint8_t>(keyLength >> 8);
  std::memcpy(to + kHead, bytes, totalLength);
  used_ += kHead + totalLength;
  entries_.push_back({offset, static_cast<uint16_t>(keyLength), static_cast<uint16_t>(totalLength - keyLength)});
  slots_[s] = (uint64_t{SlotHash(fullHash)} << 32) | (offset + 1);
}

size_t StateTable::bytesHeld() const {
  return (blocks_.size() << kBlockBits) + blocks_.capacity() * sizeof(void*) + entries_.bytesHeld() +
         slots_.capacity() * sizeof(uint64_t);
}

}  // namespace model
