/*
 * Turns a card's name into timed tracks of keys and replays them in a loop on interface images.
 * Play fetches the script, adds the images it lacks and shows time zero; Update then moves the
 * clock on and has Pose sample each track. Sprite i is drawn by image i, so the two lists are
 * matched by index alone. Places are in cells, with x running right and y running down, and turn
 * into canvas units only in Pose.
 */
#include "flow/CardPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "engine/UI.h"

namespace {

// These values index kInks, so a new ink needs its colour at the same position there.
enum Ink { kRim, kRight, kLeft, kUp, kStone, kSteel, kBomb, kFlash, kFinger, kDark, kLit, kBlue, kPink, kGreen };
// The colours of the board's own pieces.
constexpr eng::Color kInks[] = {
    {0.19f, 0.21f, 0.27f, 1}, {0.90f, 0.38f, 0.05f, 1}, {0.10f, 0.50f, 0.92f, 1}, {0.95f, 0.86f, 0.25f, 1},
    {0.80f, 0.76f, 0.68f, 1}, {0.30f, 0.40f, 0.52f, 1}, {0.44f, 0.36f, 0.36f, 1}, {1.0f, 0.62f, 0.20f, 1},
    {1, 1, 1, 0.6f},          {0.16f, 0.17f, 0.22f, 1}, {0.98f, 0.84f, 0.35f, 1}, {0.30f, 0.62f, 0.95f, 1},
    {0.95f, 0.45f, 0.65f, 1}, {0.45f, 0.82f, 0.45f, 1},
};

using Sprite = CardPicture::Sprite;
using Key = CardPicture::Key;

// With a single key there is nothing to move between, and Pose holds it for the whole round.
Sprite Still(float x, float y, int ink) { return {{{0, x, y, 1, ink}}}; }
Sprite Slide(float x0, float y0, float x1, float y1, float t0, float t1, int ink) {
  return {{{t0, x0, y0, 1, ink}, {t1, x1, y1, 1, ink}}};
}
// Gone over a fifth of a second from t.
Sprite& Vanish(Sprite& s, float t) {
  // A copy, not a reference: the push_back calls below may move the keys in memory. The first
  // added key holds full size until t; without it the shrinking would start at the previous key.
  const Key last = s.keys.back();
  s.keys.push_back({t, last.x, last.y, 1, last.color});
  s.keys.push_back({t + 0.2f, last.x, last.y, 0, last.color});
  return s;
}
// Pose takes the colour from the earlier key of a pair, so the change comes at once at t, with no
// blend.
Sprite Turn(float x, float y, int from, int to, float t) { return {{{0, x, y, 1, from}, {t, x, y, 1, to}}}; }
// A fingertip that comes down on a cell just before t and lifts.
Sprite Finger(float x, float y, float t) {
  // Keys must stand in order of time, so t has to be at least 0.25. For t = 0.4 the finger grows
  // from 0.15 to 0.3, rests until 0.55 and is gone at 0.7.
  return {{{0, x, y, 0, kFinger}, {t - 0.25f, x, y, 0, kFinger}, {t - 0.1f, x, y, 0.7f, kFinger},
           {t + 0.15f, x, y, 0.7f, kFinger}, {t + 0.3f, x, y, 0, kFinger}}};
}
void Rim(std::vector<Sprite>& out, float x) {
  for (float y : {0.0f, 1.0f, 2.0f}) out.push_back(Still(x, y, kRim));
}

}  // namespace

std::vector<Sprite> CardPicture::Script(const std::string& card) {
  std::vector<Sprite> out;
  if (card == "slide") {
    Rim(out, 6);
    out.push_back(Slide(0, 1, 3, 1, 0.5f, 1.2f, kRight));
    out.push_back(Slide(1, 1, 4, 1, 0.5f, 1.2f, kRight));
    out.push_back(Still(5, 1, kLeft));
    out.push_back(Finger(0, 1, 0.4f));
  } else if (card == "border") {
    Rim(out, 6);
    // Stops at 5.6, already overlapping the rim at 6, and starts to shrink in the same moment.
    Sprite cube = Slide(1, 1, 5.6f, 1, 0.5f, 1.5f, kRight);
    out.push_back(Vanish(cube, 1.5f));
    out.push_back(Finger(1, 1, 0.4f));
  } else if (card == "knock") {
    // The knock runs on from group to group.
    out.push_back(Slide(0, 1, 2, 1, 0.5f, 1.0f, kRight));
    // Pushed when the slider arrives at 1.0. It is furthest out at 1.1, which is when the next
    // piece starts its own nudge.
    out.push_back({{{0, 3, 1, 1, kUp}, {1.0f, 3, 1, 1, kUp}, {1.1f, 3.2f, 1, 1, kUp}, {1.25f, 3, 1, 1, kUp}}});
    out.push_back({{{0, 4, 1, 1, kLeft}, {1.1f, 4, 1, 1, kLeft}, {1.2f, 4.2f, 1, 1, kLeft}, {1.35f, 4, 1, 1, kLeft}}});
    out.push_back(Finger(0, 1, 0.4f));
  } else if (card == "wall") {
    out.push_back(Still(4, 1, kStone));
    Sprite cube = Slide(0, 1, 3.4f, 1, 0.5f, 1.2f, kRight);
    out.push_back(Vanish(cube, 1.2f));
    out.push_back(Finger(0, 1, 0.4f));
  } else if (card == "movewall") {
    Rim(out, 6);
    Sprite cube = Still(3, 1, kUp);
    out.push_back(Vanish(cube, 1.1f));
    // Five cells in one second from 0.5: it reaches x = 3 at 1.1, the moment the cube there starts
    // to vanish.
    out.push_back(Slide(0, 1, 5, 1, 0.5f, 1.5f, kSteel));
    out.push_back(Finger(0, 1, 0.4f));
  } else if (card == "bomb") {
    for (auto [x, y] : {std::pair{2, 0}, {3, 0}, {2, 2}, {3, 2}}) {
      Sprite c = Still(static_cast<float>(x), static_cast<float>(y), kUp);
      out.push_back(Vanish(c, 1.15f));
    }
    for (auto [x, y] : {std::pair{4, 0}, {4, 2}, {5, 0}, {5, 1}, {5, 2}}) {
      Sprite c = Still(static_cast<float>(x), static_cast<float>(y), kUp);
      // Column 4 borders the first bomb and goes with it at 1.15; column 5 is reached only by the
      // second, at 1.45.
      out.push_back(Vanish(c, x == 4 ? 1.15f : 1.45f));
    }
    Sprite cube = Slide(0, 1, 2, 1, 0.5f, 0.9f, kRight);
    out.push_back(Vanish(cube, 1.15f));
    // The first goes off at the touch, the second from the first.
    out.push_back({{{0, 3, 1, 1, kBomb}, {1.0f, 3, 1, 1, kFlash}, {1.15f, 3, 1, 1.6f, kFlash}, {1.3f, 3, 1, 0, kFlash}}});
    out.push_back({{{0, 4, 1, 1, kBomb}, {1.3f, 4, 1, 1, kFlash}, {1.45f, 4, 1, 1.6f, kFlash}, {1.6f, 4, 1, 0, kFlash}}});
    out.push_back(Finger(0, 1, 0.4f));
  } else if (card == "flip") {
    // The tapped cell goes first, then its four neighbours swap at 0.8: three light up and the lit
    // one goes dark.
    Sprite lit = Still(3, 1, kLit);
    out.push_back(Vanish(lit, 0.7f));
    out.push_back(Turn(2, 1, kDark, kLit, 0.8f));
    out.push_back(Turn(4, 1, kDark, kLit, 0.8f));
    out.push_back(Turn(3, 2, kDark, kLit, 0.8f));
    out.push_back(Turn(3, 0, kLit, kDark, 0.8f));
    out.push_back(Finger(3, 1, 0.55f));
  } else if (card == "dark") {
    out.push_back(Still(2, 1, kLit));
    out.push_back(Still(4, 1, kLit));
    // A refused tap: the dark cell swings by 0.15 of a cell, then less and less, and ends where it
    // began.
    out.push_back({{{0, 3, 1, 1, kDark}, {0.7f, 3, 1, 1, kDark}, {0.75f, 3.15f, 1, 1, kDark},
                    {0.8f, 2.85f, 1, 1, kDark}, {0.85f, 3.1f, 1, 1, kDark}, {0.9f, 2.93f, 1, 1, kDark},
                    {0.95f, 3, 1, 1, kDark}}});
    out.push_back(Finger(3, 1, 0.6f));
  } else if (card == "camps") {
    Sprite lit = Still(3, 1, kLit);
    out.push_back(Vanish(lit, 0.7f));
    // The three coloured neighbours have no second key and so keep their colour; only the dark
    // cell below turns.
    out.push_back(Still(2, 1, kBlue));
    out.push_back(Still(4, 1, kPink));
    out.push_back(Still(3, 0, kGreen));
    out.push_back(Turn(3, 2, kDark, kLit, 0.8f));
    out.push_back(Finger(3, 1, 0.55f));
  } else if (card == "loss") {
    Sprite lit = Still(3, 1, kLit);
    out.push_back(Vanish(lit, 0.7f));
    out.push_back(Turn(2, 1, kLit, kDark, 0.8f));
    out.push_back(Turn(4, 1, kLit, kDark, 0.8f));
    out.push_back(Still(5, 1, kPink));
    out.push_back(Finger(3, 1, 0.55f));
  }
  return out;
}

void CardPicture::Play(const std::string& card) {
  card_ = card;
  sprites_ = Script(card);
  t_ = 0;
  eng::Scene* s = scene();
  // The images are only added to, never removed: those left from a longer card stay for reuse and
  // Pose hides them.
  while (s && images_.size() < sprites_.size()) {
    eng::GameObject* o = s->CreateObject("sprite", gameObject());
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    o->AddComponent<eng::UIImage>()->raycastTarget = false;
    images_.emplace_back(o);
  }
  Pose();
}

void CardPicture::Update(float dt) {
  if (sprites_.empty()) return;
  // The remainder is kept, so a late frame does not stretch the round: 3.15 + 0.1 gives 0.05.
  t_ = std::fmod(t_ + dt, kPeriod);
  Pose();
}

void CardPicture::Pose() {
  for (size_t i = 0; i < images_.size(); ++i) {
    eng::GameObject* o = images_[i].get();
    if (!o) continue;
    if (i >= sprites_.size()) {
      o->SetActive(false);
      continue;
    }
    const std::vector<Key>& keys = sprites_[i].keys;
    // Holds before the first key's time, as for a slide that starts at 0.5.
    Key k = keys.front();
    // Walks to the last key already reached. Between two keys it blends place and size; past the
    // last one it stays there. A slide from 0 to 3 over 0.5 to 1.2 stands at 1.5 when the clock is
    // at 0.85.
    for (size_t j = 0; j + 1 < keys.size() && keys[j].t <= t_; ++j) {
      const Key& a = keys[j];
      const Key& b = keys[j + 1];
      if (t_ >= b.t) {
        k = b;
        continue;
      }
      const float f = (t_ - a.t) / std::max(b.t - a.t, 1e-4f);
      k = {t_, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.size + (b.size - a.size) * f, a.color};
      break;
    }
    o->SetActive(k.size > 0.01f);
    const float side = kCell * 0.86f * k.size;
    auto* rt = o->GetComponent<eng::RectTransform>();
    rt->sizeDelta = {side, side};
    // Cell (3, 1) is the middle of the picture, and y is turned over: cell (0, 0) lands at (-252,
    // 84).
    o->SetLocalPosition({(k.x - 3) * kCell, (1 - k.y) * kCell, 0});
    auto* img = o->GetComponent<eng::UIImage>();
    img->color = kInks[k.color];
    const bool round = k.color == kBomb || k.color == kFlash || k.color == kFinger;
    img->cornerRadius = round ? side * 0.5f : side * 0.16f;
  }
}
