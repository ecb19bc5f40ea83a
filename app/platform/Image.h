// An RGBA image with its rows from the top, as PNG files keep them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace arrowcubes::platform {

class Image {
 public:
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

  // x from the left, y from the top.
  std::array<uint8_t, 4> At(int x, int y) const;
  // Rows read from a framebuffer come bottom first.
  void FlipRows();

  // False, with the reason in `error`; an existing file is replaced only once
  // the new one is complete.
  bool WritePng(const std::filesystem::path& path, std::string* error) const;
  // An empty image, with the reason in `error`, when the file is no PNG.
  static Image ReadPng(const std::filesystem::path& path, std::string* error);
};

}  // namespace arrowcubes::platform
