// A field that the front end draws from, such as a text, a colour or the
// state a piece's look follows: every assignment that changes it is told, so that a
// front end that keeps what it drew reads it again only after a change.
// It reads as the plain value; a class value keeps its members readable
// (text.empty(), color.r) but is changed only by assignment.
//
// The count of changes is one for the whole program: such fields do not
// know their scene, and a change of one makes every kept reader read the
// fields of this kind again, which is cheap beside the frames it saves.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace eng {

// Whose look a field is: the interface's, or a piece's alone. A piece's
// changes come every few frames in play and the interface does not follow
// them, so a reader keeps its laid out interface through them.
enum class DrawnOf { kInterface, kPiece };

// Bumped by every assignment to a Drawn field, in any scene or thread.
uint64_t DrawnVersion();
// Bumped by those of the interface's fields only.
uint64_t InterfaceDrawnVersion();
void DrawnChanged(DrawnOf of = DrawnOf::kInterface);

template <class T, DrawnOf Of = DrawnOf::kInterface, bool = std::is_class_v<T>>
class Drawn : public T {
 public:
  Drawn() = default;
  Drawn(const T& v) : T(v) {}
  Drawn(T&& v) : T(std::move(v)) {}
  Drawn(const Drawn&) = default;  // a copy of a component: nothing drawn changed
  Drawn& operator=(const Drawn& v) { return *this = static_cast<const T&>(v); }
  Drawn& operator=(const T& v) {  // also a braced value: color = {1, 0, 0, 1}
    if constexpr (std::equality_comparable<T>)
      if (static_cast<const T&>(*this) == v) return *this;
    T::operator=(v);
    DrawnChanged(Of);
    return *this;
  }
  template <class U>
    requires std::is_assignable_v<T&, U&&>
  Drawn& operator=(U&& v) {
    if constexpr (std::equality_comparable_with<const T&, const U&>)
      if (static_cast<const T&>(*this) == v) return *this;
    T::operator=(std::forward<U>(v));
    DrawnChanged(Of);
    return *this;
  }
};

template <class T, DrawnOf Of>
class Drawn<T, Of, false> {
 public:
  Drawn() = default;
  Drawn(T v) : v_(v) {}
  Drawn(const Drawn&) = default;
  Drawn& operator=(const Drawn& v) { return *this = v.v_; }
  Drawn& operator=(T v) {
    if (v_ == v) return *this;
    v_ = v;
    DrawnChanged(Of);
    return *this;
  }
  operator T() const { return v_; }

 private:
  T v_{};
};

}  // namespace eng
