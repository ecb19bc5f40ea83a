// The desktop half of the browser's frame ratio: the same timed frames of
// the 21 x 21 level as the web page's ?bench=frame (FrameBench), drawn
// offscreen. tests/web/frame_ratio.js runs both and prints the ratio.
#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "app/platform/Font.h"
#include "app/platform/gl/GlRenderer.h"
#include "app/platform/sdl/SdlWindow.h"
#include "app/platform/web/FrameBench.h"
#include "engine/Assets.h"
#include "engine/Log.h"

int main() {
  using namespace arrowcubes::platform;
  try {
    SdlWindow::Options wo;
    wo.offscreen = true;
    wo.width = 64;
    wo.height = 64;
    SdlWindow window(wo);
    GlRenderer renderer;
    Font font;
    std::string err;
    if (font.Load(eng::Assets::ReadTextFile(ARROWCUBES_BENCH_FONT), 0, &err)) renderer.SetFont(&font);
    eng::Log::SetEcho(false);
    auto now = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    FrameBenchResult r = RunFrameBench(renderer, now);
    std::printf("{\"dropMs\":%.3f,\"playMs\":%.3f,\"playLogicMs\":%.3f,\"meshes\":%zu,\"drawCalls\":%d,\"renderer\":\"%s\"}\n", r.dropMs,
                r.playMs, r.playLogicMs, r.meshes, r.drawCalls, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "arrowcubes_frame_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
