#include "app/platform/Font.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace arrowcubes::platform {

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
  loaded_ = false;
  bytes_ = std::move(bytes);
  auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
  int offset = bytes_.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, face) : -1;
  if (offset < 0 || !stbtt_InitFont(&info_->font, data, offset)) {
    if (error) *error = "no font face " + std::to_string(face) + " in the file";
    return false;
  }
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
    loaded_ = false;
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
  if (index == 0 && cp != ' ') g.advance = kBasePixels * 0.5f;  // the font lacks it: a gap
  if (index != 0) {
    int w = 0, h = 0, xo = 0, yo = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&info_->font, scale_, index, kPadding, 128, 128.0f / kPadding, &w, &h,
                                           &xo, &yo);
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
