// A renderer that draws nothing and keeps the last frame it was given.
#pragma once

#include "app/platform/Renderer.h"

namespace arrowcubes::platform {

class RecordingRenderer : public Renderer {
 public:
  void Draw(const DrawList& list) override {
    last = list;
    ++draws;
  }
  Image ReadImage() override { return {}; }

  DrawList last;
  int draws = 0;
};

}  // namespace arrowcubes::platform
