/*
 * Keeps two relaxed counters for the whole program: an interface change raises both, a piece's
 * change the total alone.
 */
#include "engine/Drawn.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<uint64_t> changes{0}, ofInterface{0};
}

uint64_t DrawnVersion() { return changes.load(std::memory_order_relaxed); }
uint64_t InterfaceDrawnVersion() { return ofInterface.load(std::memory_order_relaxed); }
void DrawnChanged(DrawnOf of) {
  changes.fetch_add(1, std::memory_order_relaxed);
  if (of == DrawnOf::kInterface) ofInterface.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace eng
