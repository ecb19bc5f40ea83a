// Seeded random numbers. The mapping from the generator's bits to a range is
// our own, so a seed gives the same game with any standard library.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // A float in [min, max].
  float Range(float min, float max) {
    double u = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(min + (max - min) * u);
  }
  // An int in [min, max).
  int Range(int min, int max) {
    if (max <= min) return min;
    return min + static_cast<int>(gen_() % static_cast<uint64_t>(max - min));
  }
  // The items in a random order (the standard shuffle's order differs
  // between libraries).
  template <class T>
  void Shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[static_cast<size_t>(Range(0, static_cast<int>(i)))]);
  }

 private:
  std::mt19937_64 gen_;
};

}  // namespace eng
