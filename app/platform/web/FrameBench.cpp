/*
 * Times whole frames of a fixed level, first while the pieces drop in, then in play with scripted
 * taps. Each frame steps the scene, checks the watcher, reads the scene into a draw list, draws it
 * offscreen and has Resolve force the drawing to finish before the clock is read. The results are
 * medians, so a few slow frames hardly move them.
 */
#include "app/platform/web/FrameBench.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/platform/DrawList.h"
#include "app/platform/PlayWatcher.h"
#include "app/platform/SceneDrawList.h"
#include "app/platform/gl/GlRenderer.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace arrowcubes::platform {

namespace {
// Takes a copy because nth_element reorders it. An even count gives the upper middle value: of 360
// frames, the 181st smallest.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}
// The end of a frame as a display has it: the multisampled image resolved,
// and a pixel of it read back, which waits for all the drawing (a WebGL
// glFinish does not wait).
class Resolve {
 public:
  Resolve() {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    // Single-sampled, as the target of a multisample resolve must be.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kFrameBenchWidth, kFrameBenchHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~Resolve() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
  }
  // After the renderer's Draw, with its image still bound.
  void operator()() {
    // The renderer's framebuffer is asked of GL, so this must run before anything else is bound.
    // It is bound again at the end.
    GLint drawn = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawn));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, kFrameBenchWidth, kFrameBenchHeight, 0, 0, kFrameBenchWidth, kFrameBenchHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // glReadPixels cannot read a multisampled framebuffer, so the pixel comes from the resolved
    // copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    unsigned char px[4];
    glReadPixels(kFrameBenchWidth / 2, kFrameBenchHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawn));
  }

 private:
  GLuint fbo_ = 0, color_ = 0;
};

}  // namespace

FrameBenchResult RunFrameBench(GlRenderer& renderer, const std::function<double()>& now) {
  renderer.UseOffscreenTarget(kFrameBenchWidth, kFrameBenchHeight, kFrameBenchSamples);
  Resolve finish;
  std::unique_ptr<eng::Scene> scene = BuildFrameBenchScene();
  PlayWatcher watcher(*scene);
  SceneDrawList reader;  // kept across frames, as the game's loop keeps it
  std::vector<double> drop, play, dropLogic, playLogic;
  auto frame = [&](std::vector<double>& into, std::vector<double>& logic) {
    double t0 = now();
    scene->Step(1.0f / 60);
    watcher.Check();
    reader.Read(*scene);
    // Both times start at t0, so the full frame's time includes this one.
    logic.push_back(now() - t0);
    renderer.Draw(reader.list());
    finish();
    into.push_back(now() - t0);
    // Cleared after the clock is read, so that emptying the log is not timed.
    eng::AudioLog::Instance().Clear();
  };
  scene->Step(1.0f / 60);  // the level is built
  // At most 600 frames, ten seconds of game time, so a level that does not open cannot hang the
  // run. If play is already open, drop stays empty and its median is 0.
  for (int i = 0; !watcher.playOpen() && i < 600; ++i) frame(drop, dropLogic);
  for (int i = 0; i < 360; ++i) {
    // Twelve taps, at i = 0, 30 and so on to 330. The cell indices start at (0, 7); the last tap
    // has i / 30 = 11, giving (22 % 21, 7 + 11 % 7) = (1, 11).
    if (i % 30 == 0) scene->input().QueueTap(PlayWatcher::CellScreenPoint(*scene, (i / 30) * 2 % 21, 7 + i / 30 % 7));
    frame(play, playLogic);
  }
  FrameBenchResult r;
  r.dropMs = Median(drop) * 1e3;
  r.playMs = Median(play) * 1e3;
  r.playLogicMs = Median(playLogic) * 1e3;
  r.meshes = reader.list().instanceCount();
  r.drawCalls = renderer.drawCalls();
  return r;
}

}  // namespace arrowcubes::platform
