// Drawing, behind one small interface: the desktop and web builds draw with
// OpenGL ES 3.0 (GlRenderer), the tests record (RecordingRenderer).
#pragma once

#include "app/platform/DrawList.h"
#include "app/platform/Image.h"

namespace arrowcubes::platform {

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the frame into the current target, of the list's width and height.
  virtual void Draw(const DrawList& list) = 0;
  // What the last Draw left in the target; empty when it cannot be read back.
  virtual Image ReadImage() = 0;
};

}  // namespace arrowcubes::platform
