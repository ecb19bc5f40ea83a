/*
 * Draws the icon by point sampling. DrawAppIcon lays out three cube faces and an arrow as polygons
 * in pixel units, y growing downward, then tests 16 points in each pixel against them. A point
 * takes one flat colour from the first shape that holds it, and the points' sums become the
 * pixel's colour and alpha.
 */
#include "app/platform/web/AppIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace arrowcubes::platform {

namespace {

struct P {
  double x, y;
};
struct Rgb {
  double r, g, b;
};

// The game's night blue, and the right-pointing cube's orange lit from above.
constexpr Rgb kNight{0.102, 0.110, 0.169};
constexpr Rgb kTop{0.96, 0.50, 0.16};
constexpr Rgb kLeft{0.80, 0.33, 0.04};
constexpr Rgb kRight{0.62, 0.24, 0.03};
constexpr Rgb kArrow{0.99, 0.98, 0.95};

// Even-odd rule: each edge crossed by a ray going right from p flips the answer. Comparing the two
// ends' y this way counts a shared corner once and skips level edges, so the division is never by
// zero. An empty polygon gives false, as the loop does not run.
bool Inside(const std::vector<P>& poly, P p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P &a = poly[i], &b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Measures from p to the nearest point of the square inset by radius, so radius must not exceed
// half of size. With size 100 and radius 22, (5, 5) is nearest to (22, 22): 289 + 289 = 578 is
// over 484, so it is outside.
bool InRoundedSquare(P p, double size, double radius) {
  double x = std::clamp(p.x, radius, size - radius), y = std::clamp(p.y, radius, size - radius);
  return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) <= radius * radius;
}

}  // namespace

Image DrawAppIcon(int size, IconShape shape) {
  const double n = size;
  // Seen from above and a side: a hexagon of three faces, s from its middle to a corner.
  const double s = n * (shape == IconShape::Rounded ? 0.31 : 0.27);
  const P c{n * 0.5, n * 0.5};
  const double k = std::sqrt(3.0) / 2;
  const P top{c.x, c.y - s}, right{c.x + k * s, c.y - s / 2}, mid = c, left{c.x - k * s, c.y - s / 2};
  const P lowLeft{c.x - k * s, c.y + s / 2}, bottom{c.x, c.y + s}, lowRight{c.x + k * s, c.y + s / 2};
  const std::vector<P> topFace{top, right, mid, left}, leftFace{left, mid, bottom, lowLeft},
      rightFace{mid, right, lowRight, bottom};
  // The arrow on the top face, in the face's own square (u along left->mid, v along left->top).
  auto onTop = [&](double u, double v) {
    // The map is affine: (0, 0) is left, (1, 0) mid, (0, 1) top and (1, 1) right, so the arrow
    // gets the face's slant.
    return P{left.x + u * (mid.x - left.x) + v * (top.x - left.x), left.y + u * (mid.y - left.y) + v * (top.y - left.y)};
  };
  std::vector<P> arrow;
  for (auto [u, v] : std::array<std::array<double, 2>, 7>{
           {{0.40, 0.18}, {0.40, 0.56}, {0.22, 0.56}, {0.50, 0.86}, {0.78, 0.56}, {0.60, 0.56}, {0.60, 0.18}}})
    arrow.push_back(onTop(u, v));

  Image out(size, size);
  constexpr int kSub = 4;  // samples a side, for smooth edges
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          P p{x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub};
          if (shape == IconShape::Rounded && !InRoundedSquare(p, n, n * 0.22)) continue;
          Rgb k = kNight;
          // The arrow lies within the top face, so it must be tested first or the face would hide
          // it.
          if (Inside(arrow, p))
            k = kArrow;
          else if (Inside(topFace, p))
            k = kTop;
          else if (Inside(leftFace, p))
            k = kLeft;
          else if (Inside(rightFace, p))
            k = kRight;
          r += k.r;
          g += k.g;
          b += k.b;
          a += 1;
        }
      uint8_t* px = &out.rgba[(static_cast<size_t>(y) * size + x) * 4];
      const double cover = a / (kSub * kSub);
      // Divides by the points that hit, not by 16, so edge colours do not darken. With 4 of 16
      // hit, alpha is 64 while the colour stays full. With none hit the division would be 0 / 0.
      if (a > 0) {
        px[0] = static_cast<uint8_t>(std::lround(r / a * 255));
        px[1] = static_cast<uint8_t>(std::lround(g / a * 255));
        px[2] = static_cast<uint8_t>(std::lround(b / a * 255));
      }
      px[3] = static_cast<uint8_t>(std::lround(cover * 255));
    }
  return out;
}

}  // namespace arrowcubes::platform
