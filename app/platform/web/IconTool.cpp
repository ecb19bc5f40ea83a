// Writes the web app's icons into a folder, at build time:
//
//   arrowcubes_web_icons DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/platform/web/AppIcon.h"

// Draws each icon in a fixed table and writes it as a PNG into the folder given. The first failed
// write ends the run with 1, leaving the icons already written; a wrong argument count returns 2
// before anything is touched.
int main(int argc, char** argv) {
  using namespace arrowcubes::platform;
  if (argc != 2) {
    std::fprintf(stderr, "usage: arrowcubes_web_icons DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // The error code form does not throw, and ec is not read: a folder that could not be made shows
  // as the first icon's write error.
  std::filesystem::create_directories(dir, ec);
  struct Icon {
    const char* name;
    int size;
    IconShape shape;
  };
  const Icon icons[] = {
      {"icon-192.png", 192, IconShape::Rounded},
      {"icon-512.png", 512, IconShape::Rounded},
      {"icon-maskable-512.png", 512, IconShape::Full},
      {"apple-touch-icon.png", 180, IconShape::Full},
      {"favicon.png", 48, IconShape::Rounded},
  };
  for (const Icon& i : icons) {
    std::string why;
    if (!DrawAppIcon(i.size, i.shape).WritePng(dir / i.name, &why)) {
      std::fprintf(stderr, "arrowcubes_web_icons: %s: %s\n", (dir / i.name).string().c_str(), why.c_str());
      return 1;
    }
  }
  return 0;
}
