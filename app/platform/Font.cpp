#include "app/platform/Font.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace arrowcubes::platform {

namespace {

// stb_truetype's signed distance field of a glyph, byte for byte, in a
// fraction of its time: each pixel looks only at the edges that can matter
// to it. Where its row's winding ray crosses the edges is worked out once a
// row, and its distance starts at the farthest one that is not clamped to 0
// or 255, tries first the edge nearest the pixel before, and skips edges
// whose box lies farther than the nearest found (where the library tries
// every edge at every pixel, which decided the first frame's time on a slow
// phone).
unsigned char* GlyphSdf(const stbtt_fontinfo* info, float scale, int glyph, int padding, unsigned char onedge,
                        float pixelDistScale, int* width, int* height, int* xoff, int* yoff) {
  const float scaleX = scale, scaleY = -scale;  // y downwards in the image
  int ix0, iy0, ix1, iy1;
  if (scale == 0) return nullptr;
  stbtt_GetGlyphBitmapBoxSubpixel(info, glyph, scale, scale, 0.0f, 0.0f, &ix0, &iy0, &ix1, &iy1);
  if (ix0 == ix1 || iy0 == iy1) return nullptr;
  ix0 -= padding, iy0 -= padding, ix1 += padding, iy1 += padding;
  const int w = ix1 - ix0, h = iy1 - iy0;
  *width = w, *height = h, *xoff = ix0, *yoff = iy0;

  stbtt_vertex* verts = nullptr;
  const int n = stbtt_GetGlyphShape(info, glyph, &verts);
  auto* data = static_cast<unsigned char*>(STBTT_malloc(w * h, info->userdata));
  std::vector<float> pre(static_cast<size_t>(n), 0.0f);
  // Each edge's box in image space, for the distance.
  struct Box {
    float x0, y0, x1, y1;
  };
  std::vector<Box> box(static_cast<size_t>(n), Box{0, 0, 0, 0});
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const float x0 = verts[i].x * scaleX, y0 = verts[i].y * scaleY;
    if (verts[i].type == STBTT_vline) {
      const float x1 = verts[j].x * scaleX, y1 = verts[j].y * scaleY;
      const float dist = static_cast<float>(STBTT_sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)));
      pre[i] = dist == 0 ? 0.0f : 1.0f / dist;
      box[i] = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    } else if (verts[i].type == STBTT_vcurve) {
      const float x2 = verts[j].x * scaleX, y2 = verts[j].y * scaleY;
      const float x1 = verts[i].cx * scaleX, y1 = verts[i].cy * scaleY;
      const float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
      const float len2 = bx * bx + by * by;
      pre[i] = len2 != 0.0f ? 1.0f / (bx * bx + by * by) : 0.0f;
      box[i] = {std::min(std::min(x0, x1), x2), std::min(std::min(y0, y1), y2),
                std::max(std::max(x0, x1), x2), std::max(std::max(y0, y1), y2)};
    }
  }
  // Farther than this from every edge, a pixel is clamped to 0 or 255
  // whatever its distance (with a margin over rounding).
  const float reach = std::max<float>(onedge, 255.0f - onedge) / pixelDistScale + 0.5f;

  // Each vertex in image space, worked out once rather than at every pixel.
  std::vector<float> vx(static_cast<size_t>(n)), vy(static_cast<size_t>(n)), vcx(static_cast<size_t>(n)),
      vcy(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    vx[i] = verts[i].x * scaleX, vy[i] = verts[i].y * scaleY;
    vcx[i] = verts[i].cx * scaleX, vcy[i] = verts[i].cy * scaleY;
  }

  // Where the row's winding ray meets an edge does not depend on the pixel:
  // a crossing is worked out once a row, as the library's ray test works it
  // out at each pixel (the same figures in the same order, so the same bits),
  // and a pixel only compares. It counts when the pixel lies right of `left`
  // and `base - xg + t1 + t2` (the hit's place along the ray) is below 0.
  struct Crossing {
    float left;  // the edge's leftmost vertex, font units
    float base, t1, t2;
    int turn;
    bool line;  // a line's hit is at x `base`
  };
  std::vector<Crossing> crossing;
  std::vector<int> near;
  for (int y = iy0; y < iy1; ++y) {
    const float sy = static_cast<float>(y) + 0.5f;
    const float yg = sy / scaleY;
    // The winding ray's height, as the library nudges it off the vertices.
    float ry = yg;
    const float frac = static_cast<float>(STBTT_fmod(ry, 1.0f));
    if (frac < 0.01f)
      ry += 0.01f;
    else if (frac > 0.99f)
      ry -= 0.01f;
    crossing.clear();
    near.clear();
    auto addLine = [&](int x0, int y0, int x1, int y1) {
      const float xi = (ry - y0) / (y1 - y0) * (x1 - x0) + x0;
      crossing.push_back({static_cast<float>(std::min(x0, x1)), xi, 0, 0, y0 < y1 ? 1 : -1, true});
    };
    for (int i = 0; i < n; ++i) {
      if (verts[i].type == STBTT_vline) {
        const int y0 = verts[i - 1].y, y1 = verts[i].y;
        if (ry > std::min(y0, y1) && ry < std::max(y0, y1)) addLine(verts[i - 1].x, y0, verts[i].x, y1);
      } else if (verts[i].type == STBTT_vcurve) {
        const int x0 = verts[i - 1].x, y0 = verts[i - 1].y, x1 = verts[i].cx, y1 = verts[i].cy;
        const int x2 = verts[i].x, y2 = verts[i].y;
        if (ry > std::min(y0, std::min(y1, y2)) && ry < std::max(y0, std::max(y1, y2))) {
          if ((x0 == x1 && y0 == y1) || (x1 == x2 && y1 == y2)) {
            // A curve with a doubled point is taken as its chord.
            if (ry > std::min(y0, y2) && ry < std::max(y0, y2)) addLine(x0, y0, x2, y2);
          } else {
            // The library's ray against a quadratic, with the ray along +x.
            const float q0 = static_cast<float>(y0), q1 = static_cast<float>(y1), q2 = static_cast<float>(y2);
            const float a = q0 - 2 * q1 + q2, b = q1 - q0, c = q0 - ry;
            float s0 = 0., s1 = 0.;
            int num = 0;
            if (a != 0.0) {
              const float discr = b * b - a * c;
              if (discr > 0.0) {
                const float rcpna = -1 / a;
                const float d = static_cast<float>(STBTT_sqrt(discr));
                s0 = (b + d) * rcpna;
                s1 = (b - d) * rcpna;
                if (s0 >= 0.0 && s0 <= 1.0) num = 1;
                if (d > 0.0 && s1 >= 0.0 && s1 <= 1.0) {
                  if (num == 0) s0 = s1;
                  ++num;
                }
              }
            } else {
              s0 = c / (-2 * b);
              if (s0 >= 0.0 && s0 <= 1.0) num = 1;
            }
            const float left = static_cast<float>(std::min(x0, std::min(x1, x2)));
            const float q10 = static_cast<float>(x1) - static_cast<float>(x0);
            const float q20 = static_cast<float>(x2) - static_cast<float>(x0);
            for (int k = 0; k < num; ++k) {
              const float s = k == 0 ? s0 : s1;
              crossing.push_back({left, static_cast<float>(x0), s * (2.0f - 2.0f * s) * q10, s * s * q20,
                                  a * s + b < 0 ? -1 : 1, false});
            }
          }
        }
      }
      if ((verts[i].type == STBTT_vline && pre[i] != 0.0f) || verts[i].type == STBTT_vcurve)
        if (sy > box[i].y0 - reach && sy < box[i].y1 + reach) near.push_back(i);
    }
    int last = -1;  // the edge nearest the pixel before: likely nearest this one too
    for (int x = ix0; x < ix1; ++x) {
      const float sx = static_cast<float>(x) + 0.5f;
      const float xg = sx / scaleX;
      int winding = 0;
      for (const Crossing& k : crossing) {
        if (!(xg > k.left)) continue;
        if (k.line ? k.base < xg : (k.base - xg) + k.t1 + k.t2 < 0) winding += k.turn;
      }

      float minDist = reach;
      // The pixel's distance to edge i when it is nearer than minDist. Every
      // point of an edge lies in its box, so a box as far skips the edge.
      auto consider = [&](int i) {
        const Box& b = box[i];
        const float dx = std::max(std::max(b.x0 - sx, sx - b.x1), 0.0f);
        const float dy = std::max(std::max(b.y0 - sy, sy - b.y1), 0.0f);
        if (dx * dx + dy * dy >= minDist * minDist) return false;
        const float before = minDist;
        const float x0 = vx[i], y0 = vy[i];
        if (verts[i].type == STBTT_vline) {
          const float x1 = vx[i - 1], y1 = vy[i - 1];
          const float d2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
          if (d2 < minDist * minDist) minDist = static_cast<float>(STBTT_sqrt(d2));
          const float dist =
              static_cast<float>(STBTT_fabs((x1 - x0) * (y0 - sy) - (y1 - y0) * (x0 - sx))) * pre[i];
          if (dist < minDist) {
            const float ddx = x1 - x0, ddy = y1 - y0, px = x0 - sx, py = y0 - sy;
            const float t = -(px * ddx + py * ddy) / (ddx * ddx + ddy * ddy);
            if (t >= 0.0f && t <= 1.0f) minDist = dist;
          }
          return minDist != before;
        }
        const float x2 = vx[i - 1], y2 = vy[i - 1];
        const float x1 = vcx[i], y1 = vcy[i];
        int num = 0;
        const float ax = x1 - x0, ay = y1 - y0;
        const float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
        const float mx = x0 - sx, my = y0 - sy;
        float res[3] = {0.f, 0.f, 0.f};
        const float aInv = pre[i];
        if (aInv == 0.0) {  // of the second degree
          const float a = 3 * (ax * bx + ay * by);
          const float bq = 2 * (ax * ax + ay * ay) + (mx * bx + my * by);
          const float c = mx * ax + my * ay;
          if (a == 0.0) {
            if (bq != 0.0) res[num++] = -c / bq;
          } else {
            const float disc = bq * bq - 4 * a * c;
            if (disc >= 0) {
              const float root = static_cast<float>(STBTT_sqrt(disc));
              res[0] = (-bq - root) / (2 * a);
              res[1] = (-bq + root) / (2 * a);
              num = 2;
            }
          }
        } else {
          const float bc = 3 * (ax * bx + ay * by) * aInv;
          const float c = (2 * (ax * ax + ay * ay) + (mx * bx + my * by)) * aInv;
          const float d = (mx * ax + my * ay) * aInv;
          num = stbtt__solve_cubic(bc, c, d, res);
        }
        const float d2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
        if (d2 < minDist * minDist) minDist = static_cast<float>(STBTT_sqrt(d2));
        for (int k = 0; k < num && k < 3; ++k) {
          if (!(res[k] >= 0.0f && res[k] <= 1.0f)) continue;
          const float t = res[k], it = 1.0f - t;
          const float px = it * it * x0 + 2 * t * it * x1 + t * t * x2;
          const float py = it * it * y0 + 2 * t * it * y1 + t * t * y2;
          const float e2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
          if (e2 < minDist * minDist) minDist = static_cast<float>(STBTT_sqrt(e2));
        }
        return minDist != before;
      };
      int nearest = -1;
      if (last >= 0 && consider(last)) nearest = last;
      for (int i : near)
        if (i != last && consider(i)) nearest = i;
      if (nearest >= 0) last = nearest;
      if (winding == 0) minDist = -minDist;  // outside
      float val = onedge + pixelDistScale * minDist;
      if (val < 0)
        val = 0;
      else if (val > 255)
        val = 255;
      data[(y - iy0) * w + (x - ix0)] = static_cast<unsigned char>(val);
    }
  }
  STBTT_free(verts, info->userdata);
  return data;
}

}  // namespace

struct Font::Info {
  stbtt_fontinfo font;
};

Font::Font() : info_(std::make_unique<Info>()) {}
Font::~Font() = default;

std::vector<uint32_t> Font::DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2, cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      len = 3, cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      len = 4, cp = c & 0x07;
    }
    if (len > 1) {
      bool ok = i + len <= s.size();
      for (size_t k = 1; ok && k < len; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (cc & 0x3F);
      }
      if (!ok) cp = 0xFFFD, len = 1;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

bool Font::Load(std::string bytes, int face, std::string* error) {
  // Tried before it replaces anything: a font that came wrong leaves the one
  // already shown in place.
  stbtt_fontinfo tried;
  auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  int offset = bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, face) : -1;
  if (offset < 0 || !stbtt_InitFont(&tried, data, offset)) {
    if (error) *error = "no font face " + std::to_string(face) + " in the file";
    return false;
  }
  bytes_ = std::move(bytes);
  stbtt_InitFont(&info_->font, reinterpret_cast<const unsigned char*>(bytes_.data()), offset);
  scale_ = stbtt_ScaleForPixelHeight(&info_->font, kBasePixels);
  int a, d, g;
  stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
  ascent_ = static_cast<float>(a) * scale_;
  descent_ = static_cast<float>(d) * scale_;
  lineGap_ = static_cast<float>(g) * scale_;
  ResetAtlas();
  loaded_ = true;
  return true;
}

bool Font::LoadFile(const std::filesystem::path& path, int face, std::string* error) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  bool ok = f != nullptr;
  if (ok) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    ok = !ec;
    if (ok) {
      bytes.resize(static_cast<size_t>(size));
      ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
  }
  if (!ok) {
    if (error) *error = "cannot read " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  if (Load(std::move(bytes), face, error)) return true;
  if (error) *error = path.string() + ": " + *error;
  return false;
}

void Font::ResetAtlas() {
  atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  full_ = false;
  ++version_;
}

bool Font::Pack(int w, int h, int& x, int& y) {
  if (w > kAtlasSize || h > kAtlasSize) return false;
  if (shelfX_ + w > kAtlasSize) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const Font::Glyph* Font::GetGlyph(uint32_t cp) {
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
  Glyph g;
  int index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(cp));
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info_->font, index, &adv, &lsb);
  g.advance = static_cast<float>(adv) * scale_;
  if (index == 0 && cp != ' ') {
    g.advance = kBasePixels * 0.5f;  // the font lacks it: a gap
    g.lacking = true;
  }
  if (index != 0) {
    int w = 0, h = 0, xo = 0, yo = 0;
    unsigned char* sdf =
        GlyphSdf(&info_->font, scale_, index, kPadding, 128, 128.0f / kPadding, &w, &h, &xo, &yo);
    if (sdf) {
      int x, y;
      if (!Pack(w, h, x, y)) {
        stbtt_FreeSDF(sdf, nullptr);
        full_ = true;
        return nullptr;
      }
      for (int row = 0; row < h; ++row)
        std::memcpy(&atlas_[static_cast<size_t>(y + row) * kAtlasSize + x], sdf + row * w, w);
      stbtt_FreeSDF(sdf, nullptr);
      g.image = true;
      g.w = w, g.h = h, g.ax = x, g.ay = y;
      g.xoff = static_cast<float>(xo);
      g.yoff = static_cast<float>(yo);
      ++version_;
    }
  }
  return &glyphs_.emplace(cp, g).first->second;
}

float Font::LineHeight(float pixelSize) const {
  return (ascent_ - descent_ + lineGap_) * pixelSize / kBasePixels;
}

float Font::LineWidth(std::string_view line, float pixelSize) {
  if (!loaded_) return 0;
  float k = pixelSize / kBasePixels;
  float w = 0;
  for (uint32_t cp : DecodeUtf8(line))
    if (const Glyph* g = GetGlyph(cp)) w += g->advance * k;
  return w;
}

std::vector<Font::Quad> Font::Layout(std::string_view text, float pixelSize, const eng::Rect& rect,
                                     eng::UIText::Align align) {
  std::vector<Quad> out;
  if (!loaded_ || pixelSize <= 0) return out;
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.clear();
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
      size_t nl = text.find('\n', start);
      lines.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
    float k = pixelSize / kBasePixels;
    float lineH = LineHeight(pixelSize);
    float top = rect.y + rect.h * 0.5f + lineH * static_cast<float>(lines.size()) * 0.5f;
    for (size_t li = 0; li < lines.size(); ++li) {
      float width = LineWidth(lines[li], pixelSize);
      float x = rect.x;
      if (align == eng::UIText::Align::Center) x = rect.x + (rect.w - width) * 0.5f;
      if (align == eng::UIText::Align::Right) x = rect.x + rect.w - width;
      float baseline = top - static_cast<float>(li) * lineH - (lineH - (ascent_ - descent_) * k) * 0.5f - ascent_ * k;
      for (uint32_t cp : DecodeUtf8(lines[li])) {
        const Glyph* g = GetGlyph(cp);
        if (!g) break;
        if (g->lacking && partial_) {
          ++waited_;
          return {};
        }
        if (g->image) {
          Quad q;
          q.x0 = x + g->xoff * k;
          q.x1 = q.x0 + static_cast<float>(g->w) * k;
          q.y1 = baseline - g->yoff * k;
          q.y0 = q.y1 - static_cast<float>(g->h) * k;
          float inv = 1.0f / kAtlasSize;
          q.u0 = static_cast<float>(g->ax) * inv;
          q.v0 = static_cast<float>(g->ay) * inv;
          q.u1 = static_cast<float>(g->ax + g->w) * inv;
          q.v1 = static_cast<float>(g->ay + g->h) * inv;
          out.push_back(q);
        }
        x += g->advance * k;
      }
    }
    if (!full_) break;
    // The atlas ran out: start it afresh with the glyphs of this text only.
    ResetAtlas();
  }
  return out;
}

}  // namespace arrowcubes::platform
