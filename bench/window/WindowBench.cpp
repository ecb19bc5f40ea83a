// Two ratios, each measured in one run and printed:
//
//   frame     the full frame of a 21 x 21 level (game step, reading the scene,
//             drawing) against a bare instanced draw of as many cubes, both
//             drawn offscreen with the same driver at the same size;
//   start-up  the time from process start to the first frame on screen of the
//             game, against a bare SDL window that clears and presents once.
//
// Without a display the start-up runs use SDL's offscreen driver for both.
#include <GLES3/gl3.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/platform/Font.h"
#include "app/platform/MeshData.h"
#include "app/platform/PlayWatcher.h"
#include "app/platform/SceneDrawList.h"
#include "app/platform/gl/GlRenderer.h"
#include "app/platform/web/FrameBench.h"
#include "app/platform/sdl/SdlWindow.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"

extern char** environ;

namespace {

using namespace arrowcubes::platform;
using Clock = std::chrono::steady_clock;

constexpr int kW = 540, kH = 960, kSamples = 4;
static_assert(kW == kFrameBenchWidth && kH == kFrameBenchHeight, "the frame ratio plays the frame bench's scene");

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

const char* kBareVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 iPos;
uniform mat4 uViewProj;
out vec3 vNormal;
void main() {
  vNormal = aNormal;
  gl_Position = uViewProj * vec4(aPos + iPos, 1.0);
}
)";
const char* kBareFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
out vec4 outColor;
void main() { outColor = vec4(vec3(0.4) + 0.5 * max(vNormal.y, 0.0), 1.0); }
)";

GLuint Shader(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}

// The yardstick: every mesh drawn as a unit cube in one instanced call,
// positions only, into a multisampled image of the same size.
class BareDraw {
 public:
  BareDraw() {
    prog_ = glCreateProgram();
    glAttachShader(prog_, Shader(GL_VERTEX_SHADER, kBareVertex));
    glAttachShader(prog_, Shader(GL_FRAGMENT_SHADER, kBareFragment));
    glLinkProgram(prog_);
    // A box of six faces of its own, so that the yardstick stays put when the
    // game's meshes change.
    MeshData cube;
    cube.vertices = {{{-0.5f, 0.5f, -0.5f}, {0, 1, 0}},  {{0.5f, 0.5f, -0.5f}, {0, 1, 0}},
                     {{0.5f, 0.5f, 0.5f}, {0, 1, 0}},    {{-0.5f, 0.5f, 0.5f}, {0, 1, 0}},
                     {{-0.5f, -0.5f, -0.5f}, {0, -1, 0}}, {{-0.5f, -0.5f, 0.5f}, {0, -1, 0}},
                     {{0.5f, -0.5f, 0.5f}, {0, -1, 0}},  {{0.5f, -0.5f, -0.5f}, {0, -1, 0}},
                     {{0.5f, -0.5f, -0.5f}, {1, 0, 0}},  {{0.5f, -0.5f, 0.5f}, {1, 0, 0}},
                     {{0.5f, 0.5f, 0.5f}, {1, 0, 0}},    {{0.5f, 0.5f, -0.5f}, {1, 0, 0}},
                     {{-0.5f, -0.5f, -0.5f}, {-1, 0, 0}}, {{-0.5f, 0.5f, -0.5f}, {-1, 0, 0}},
                     {{-0.5f, 0.5f, 0.5f}, {-1, 0, 0}},  {{-0.5f, -0.5f, 0.5f}, {-1, 0, 0}},
                     {{-0.5f, -0.5f, 0.5f}, {0, 0, 1}},  {{-0.5f, 0.5f, 0.5f}, {0, 0, 1}},
                     {{0.5f, 0.5f, 0.5f}, {0, 0, 1}},    {{0.5f, -0.5f, 0.5f}, {0, 0, 1}},
                     {{-0.5f, -0.5f, -0.5f}, {0, 0, -1}}, {{0.5f, -0.5f, -0.5f}, {0, 0, -1}},
                     {{0.5f, 0.5f, -0.5f}, {0, 0, -1}},  {{-0.5f, 0.5f, -0.5f}, {0, 0, -1}}};
    for (uint16_t f = 0; f < 6; ++f) {
      // Wound as the game's meshes are: (b - a) x (c - a) points out.
      uint16_t b = static_cast<uint16_t>(f * 4);
      const float* p0 = cube.vertices[b].position;
      const float* p1 = cube.vertices[b + 1].position;
      const float* p2 = cube.vertices[b + 2].position;
      const float* n = cube.vertices[b].normal;
      float u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]}, v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
      float c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      bool flip = c[0] * n[0] + c[1] * n[1] + c[2] * n[2] < 0;
      for (uint16_t k = 1; k < 3; ++k) {
        uint16_t i1 = static_cast<uint16_t>(b + k), i2 = static_cast<uint16_t>(b + k + 1);
        if (flip) std::swap(i1, i2);
        cube.indices.insert(cube.indices.end(), {b, i1, i2});
      }
    }
    indexCount_ = static_cast<GLsizei>(cube.indices.size());
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, cube.vertices.size() * sizeof(MeshVertex), cube.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, cube.indices.size() * 2, cube.indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &inst_);
    glBindBuffer(GL_ARRAY_BUFFER, inst_);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, kW, kH);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, kW, kH);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~BareDraw() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &inst_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(prog_);
  }
  // The same meshes as the game's frame, under its camera (not timed).
  void Load(const DrawList& list) {
    std::vector<float> pos;
    for (const auto& mesh : list.meshes)
      for (const Instance& i : mesh) pos.insert(pos.end(), {i.position[0], i.position[1], i.position[2]});
    count_ = static_cast<GLsizei>(pos.size() / 3);
    glBindBuffer(GL_ARRAY_BUFFER, inst_);
    glBufferData(GL_ARRAY_BUFFER, pos.size() * sizeof(float), pos.data(), GL_STREAM_DRAW);
    vp_ = GlRenderer::ViewProjection(list.camera, static_cast<float>(kW) / kH);
  }
  void Frame() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kW, kH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glUseProgram(prog_);
    glUniformMatrix4fv(glGetUniformLocation(prog_, "uViewProj"), 1, GL_FALSE, vp_.data());
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindVertexArray(vao_);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr, count_);
    glBindVertexArray(0);
    glFinish();
  }

 private:
  GLuint prog_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, inst_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
  GLsizei indexCount_ = 0, count_ = 0;
  std::array<float, 16> vp_{};
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Each game frame is followed by a bare draw of the same meshes, so that both
// see the same load of the machine; the ratio is the median over the frames.
void FrameRatio() {
  SdlWindow::Options wo;
  wo.offscreen = true;
  wo.width = wo.height = 64;
  SdlWindow window(wo);
  GlRenderer renderer;
  renderer.UseOffscreenTarget(kW, kH, kSamples);
  Font font;
  std::string err;
  if (font.Load(eng::Assets::ReadTextFile(ARROWCUBES_BENCH_FONT), 0, &err)) renderer.SetFont(&font);
  BareDraw bare;

  eng::Log::SetEcho(false);
  std::unique_ptr<eng::Scene> scene = BuildFrameBenchScene();  // kW x kH
  PlayWatcher watcher(*scene);
  SceneDrawList reader;  // kept across frames, as the game's loop keeps it
  struct Phase {
    std::vector<double> game, bare, ratio, step, build;
  } drop, play, rest, slide;
  bool drawnChanged = false;
  auto frame = [&](Phase& ph) {
    auto t0 = Clock::now();
    scene->Step(1.0f / 60);
    watcher.Check();
    auto t1 = Clock::now();
    drawnChanged = reader.Read(*scene);
    auto t2 = Clock::now();
    renderer.Draw(reader.list());
    glFinish();
    double g = Seconds(t0, Clock::now());
    ph.step.push_back(Seconds(t0, t1));
    ph.build.push_back(Seconds(t1, t2));
    eng::AudioLog::Instance().Clear();
    bare.Load(reader.list());
    t0 = Clock::now();
    bare.Frame();
    double b = Seconds(t0, Clock::now());
    ph.game.push_back(g);
    ph.bare.push_back(b);
    ph.ratio.push_back(g / b);
  };
  scene->Step(1.0f / 60);  // the level is built
  // The opening drop, every piece in flight.
  for (int i = 0; !watcher.playOpen() && i < 600; ++i) frame(drop);
  // The board at rest, nothing moving.
  for (int i = 0; i < 60; ++i) frame(rest);
  // One group sliding: a single tap and the frames of its slide, until
  // nothing drawn changes any more.
  scene->input().QueueTap(PlayWatcher::CellScreenPoint(*scene, 0, 7));
  for (int i = 0, still = 0; i < 180 && still < 3; ++i) {
    frame(slide);
    still = drawnChanged || i < 3 ? 0 : still + 1;
  }
  // Play: a tap every half second, groups sliding, bumping and dying.
  for (int i = 0; i < 360; ++i) {
    if (i % 30 == 0) scene->input().QueueTap(PlayWatcher::CellScreenPoint(*scene, (i / 30) * 2 % 21, 7 + i / 30 % 7));
    frame(play);
  }
  std::printf("frame, 21 x 21 level, %d x %d, %d samples, %zu meshes in %d draw calls (%s)\n", kW, kH, kSamples,
              reader.list().instanceCount(), renderer.drawCalls(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  std::printf("  opening drop  %7.2f ms per frame, bare %6.2f ms, ratio %.2f (median of %zu)\n",
              Median(drop.game) * 1e3, Median(drop.bare) * 1e3, Median(drop.ratio), drop.ratio.size());
  std::printf("  play          %7.2f ms per frame, bare %6.2f ms, ratio %.2f (median of %zu)\n",
              Median(play.game) * 1e3, Median(play.bare) * 1e3, Median(play.ratio), play.ratio.size());
  std::printf("  of a play frame: game step %.2f ms, reading the scene %.2f ms\n", Median(play.step) * 1e3,
              Median(play.build) * 1e3);
  // The read inside the whole frame, where the draw before it has taken the caches.
  std::printf("  reading the scene in the frame, median: at rest %.1f us, one group sliding %.1f us (%zu frames), "
              "play %.1f us, opening drop %.1f us\n",
              Median(rest.build) * 1e6, Median(slide.build) * 1e6, slide.build.size(), Median(play.build) * 1e6,
              Median(drop.build) * 1e6);
  {
    std::vector<double> b = play.build;
    std::sort(b.begin(), b.end());
    std::printf("  reading the scene in play: 90th percentile %.1f us, slowest %.1f us\n", b[b.size() * 9 / 10] * 1e6, b.back() * 1e6);
  }
  std::printf("  ratio, full frame against a bare instanced draw: %.2f\n", Median(play.ratio));
}

// Seconds from just before the program is started to the first frame it
// says it has shown; below 0 when it fails.
double TimeToFirstFrame(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  double start = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  size_t at = text.find("first frame shown at ");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) return -1;
  return std::strtod(text.c_str() + at + 21, nullptr) - start;
}

void StartupRatio() {
  namespace fs = std::filesystem;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // the same silence for every run
  fs::path dir = fs::temp_directory_path() / ("arrowcubes-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "level.csv") << FrameBenchLevel();
  const int runs = 15;
  std::vector<double> game, bare;
  for (int i = 0; i < runs; ++i) {
    double g = TimeToFirstFrame({ARROWCUBES_BENCH_GAME, "--level-file", (dir / "level.csv").string(), "--store",
                                 (dir / "store.txt").string(), "--frames", "1", "--print-first-frame"});
    double b = TimeToFirstFrame({ARROWCUBES_BENCH_BARE});
    if (g < 0 || b < 0) {
      std::printf("start-up: a run failed (game %s, bare %s)\n", g < 0 ? "failed" : "ok", b < 0 ? "failed" : "ok");
      fs::remove_all(dir);
      return;
    }
    game.push_back(g);
    bare.push_back(b);
  }
  fs::remove_all(dir);
  double g = Median(game), b = Median(bare);
  std::printf("start-up to the first frame, median of %d runs (%s)\n", runs,
              std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "display");
  std::printf("  game          %7.1f ms (21 x 21 level)\n", g * 1e3);
  std::printf("  bare window   %7.1f ms\n", b * 1e3);
  std::printf("  ratio, game against bare: %.2f\n", g / b);
  // On a busy machine the quickest runs are the ones least held up by others.
  std::printf("  ratio of the quickest runs: %.2f\n", *std::min_element(game.begin(), game.end()) /
                                                        *std::min_element(bare.begin(), bare.end()));
}

}  // namespace

int main(int argc, char** argv) {
  std::string only = argc > 1 ? argv[1] : "";
  std::filesystem::path store = std::filesystem::temp_directory_path() / ("arrowcubes-bench-store-" + std::to_string(getpid()));
  eng::Store::Instance().Open(store);
  try {
    if (only.empty() || only == "frame") FrameRatio();
    if (only.empty() || only == "startup") StartupRatio();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window bench: %s\n", e.what());
    std::filesystem::remove(store);
    return 1;
  }
  std::filesystem::remove(store);
  return 0;
}
