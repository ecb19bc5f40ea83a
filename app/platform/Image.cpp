/*
 * Holds RGBA images in memory and moves them to and from PNG files through stb, whose code is
 * compiled privately into this unit. Pixels are packed four bytes each with no row padding.
 */
#include "app/platform/Image.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace arrowcubes::platform {

std::array<uint8_t, 4> Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // With width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::FlipRows() {
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Stopping at half the height keeps rows from being swapped back; of 5 rows, the middle one
  // stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[y * row];
    uint8_t* b = &rgba[(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

bool Image::WritePng(const std::filesystem::path& path, std::string* error) const {
  // The partial file sits beside the target, so the rename stays within one directory.
  std::filesystem::path tmp = path;
  tmp += ".part";
  if (!stbi_write_png(tmp.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    if (error) *error = "cannot write " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

Image Image::ReadPng(const std::filesystem::path& path, std::string* error) {
  int w = 0, h = 0, n = 0;
  // The last argument makes stb deliver four channels whatever the file holds, so the copy below
  // fits exactly.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = "cannot read " + path.string() + ": " + stbi_failure_reason();
    return {};
  }
  Image img(w, h);
  std::memcpy(img.rgba.data(), data, img.rgba.size());
  stbi_image_free(data);
  return img;
}

}  // namespace arrowcubes::platform
