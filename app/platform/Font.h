// Text for the interface: a TrueType font (or one face of a collection), its
// glyphs turned into signed-distance images on first use and packed into one
// atlas, so that one image per glyph serves every size. Plain data; the
// renderer uploads the atlas when its version changes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/UI.h"

namespace arrowcubes::platform {

class Font {
 public:
  static constexpr float kBasePixels = 32;  // glyph images are made at this size
  static constexpr int kPadding = 4;        // distance band around each glyph, atlas pixels
  static constexpr int kAtlasSize = 1024;

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // False, with the reason in `error`, when the bytes hold no font of that
  // face; the font loaded before, if any, stays.
  bool Load(std::string bytes, int face, std::string* error);
  // The same from a file, read in one go (a font file is megabytes); false,
  // with the file and the reason in `error`, when it cannot be read.
  bool LoadFile(const std::filesystem::path& path, int face, std::string* error);
  bool loaded() const { return loaded_; }
  // A font cut to the first screen's characters while the whole one is on
  // its way: a text with a character it lacks is not drawn at all (rather
  // than drawn with a gap) until a font that has it is loaded.
  void SetPartial(bool partial) { partial_ = partial; }
  bool partial() const { return partial_; }
  // How many layouts were left empty for a character the first font lacks.
  uint64_t textsWaited() const { return waited_; }

  // A glyph quad in screen pixels (y up) with its place in the atlas.
  struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
  };
  // The quads of `text` at `pixelSize`, its lines stacked about the middle of
  // `rect` and each aligned in it.
  std::vector<Quad> Layout(std::string_view text, float pixelSize, const eng::Rect& rect,
                           eng::UIText::Align align);
  float LineWidth(std::string_view line, float pixelSize);
  float LineHeight(float pixelSize) const;

  const std::vector<uint8_t>& atlas() const { return atlas_; }
  uint64_t atlasVersion() const { return version_; }
  // The atlas's rows from the top that hold glyphs so far.
  int usedRows() const { return std::min(kAtlasSize, shelfY_ + shelfH_ + 1); }
  size_t glyphCount() const { return glyphs_.size(); }

  static std::vector<uint32_t> DecodeUtf8(std::string_view text);

 private:
  struct Glyph {
    bool image = false;  // false for blanks and characters the font lacks
    bool lacking = false;  // the font has no glyph for it
    int w = 0, h = 0;
    float xoff = 0, yoff = 0;  // from the pen to the image's top left, base pixels, y down
    float advance = 0;         // base pixels
    int ax = 0, ay = 0;        // place in the atlas
  };
  const Glyph* GetGlyph(uint32_t codepoint);
  bool Pack(int w, int h, int& x, int& y);
  void ResetAtlas();

  struct Info;
  std::unique_ptr<Info> info_;
  std::string bytes_;
  bool loaded_ = false;
  float scale_ = 0;  // font units to base pixels
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::vector<uint8_t> atlas_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  uint64_t version_ = 0;
  bool full_ = false;
  bool partial_ = false;
  uint64_t waited_ = 0;
};

}  // namespace arrowcubes::platform
