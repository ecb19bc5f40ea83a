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
#include "app/platform/sdl/SdlWindow.h"
#include "app/setup/PlayScene.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "flow/GameData.h"

extern char** environ;

namespace {

using namespace arrowcubes::platform;
using Clock = std::chrono::steady_clock;

constexpr int kW = 540, kH = 960, kSamples = 4;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A 21 x 21 board: bands of arrow cubes of all four ways, a few walls, moving
// walls and bombs, so that taps slide groups, kill cubes and set off blasts.
std::string Level21() {
  std::string s = "level 21x21\n";
  for (int r = 0; r < 21; ++r) {
    s += "r" + std::to_string(r);
    for (int c = 0; c < 21; ++c) {
      std::string cell;
      if ((r == 10 && c % 5 == 2) || (c == 10 && r % 7 == 3)) cell = "5";
      else if (r == 5 && c == 5) cell = "6:3";
      else if (r == 15 && c == 15) cell = "6:1";
      else if ((r * 21 + c) % 37 == 0) cell = "11";
      else cell = std::to_string(1 + ((r / 3 + c / 4) % 4));
      s += "," + cell;
    }
    s += "\n";
  }
  s.pop_back();
  return s;
}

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

// The yardstick: every cube in one instanced call, positions only, into a
// multisampled image of the same size.
double BareFrameSeconds(const std::vector<Instance>& cubes, const CameraView& cam, int frames) {
  GLuint prog = glCreateProgram();
  glAttachShader(prog, Shader(GL_VERTEX_SHADER, kBareVertex));
  glAttachShader(prog, Shader(GL_FRAGMENT_SHADER, kBareFragment));
  glLinkProgram(prog);
  MeshData cube = MeshData::Cube();
  GLuint vao, vbo, ibo, inst;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, cube.vertices.size() * sizeof(MeshVertex), cube.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glGenBuffers(1, &ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, cube.indices.size() * 2, cube.indices.data(), GL_STATIC_DRAW);
  std::vector<float> pos;
  for (const Instance& i : cubes) pos.insert(pos.end(), {i.position[0], i.position[1], i.position[2]});
  glGenBuffers(1, &inst);
  glBindBuffer(GL_ARRAY_BUFFER, inst);
  glBufferData(GL_ARRAY_BUFFER, pos.size() * sizeof(float), pos.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glVertexAttribDivisor(2, 1);

  GLuint fbo, color, depth;
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, kW, kH);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, kW, kH);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

  auto vp = GlRenderer::ViewProjection(cam, static_cast<float>(kW) / kH);
  glUseProgram(prog);
  glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, vp.data());
  glViewport(0, 0, kW, kH);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  auto frame = [&] {
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(cube.indices.size()), GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(cubes.size()));
    glFinish();
  };
  frame();
  auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) frame();
  double s = Seconds(t0, Clock::now()) / frames;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  glDeleteBuffers(1, &inst);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(prog);
  return s;
}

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

  eng::Log::SetEcho(false);
  GameData::GetInstance()->Reset();
  setup::PlaySceneOptions o;
  o.screenWidth = kW;
  o.screenHeight = kH;
  o.levelText = Level21();
  std::unique_ptr<eng::Scene> scene = setup::BuildPlayScene(o);
  PlayWatcher watcher(*scene);
  DrawList list;
  auto gameFrame = [&] {
    scene->Step(1.0f / 60);
    watcher.Check();
    eng::AudioLog::Instance().Clear();
    SceneDrawList::Build(*scene, list);
    renderer.Draw(list);
    glFinish();
  };
  // The opening drop, every piece in flight.
  auto t0 = Clock::now();
  int dropFrames = 0;
  while (!watcher.playOpen() && dropFrames < 600) gameFrame(), ++dropFrames;
  double drop = Seconds(t0, Clock::now()) / dropFrames;
  // Play: a tap every half second down the middle column, groups sliding and dying.
  const int playFrames = 300;
  t0 = Clock::now();
  for (int i = 0; i < playFrames; ++i) {
    if (i % 30 == 0) scene->input().QueueTap(PlayWatcher::CellScreenPoint(*scene, (i / 30) * 2 % 21, 7 + i / 30 % 7));
    gameFrame();
  }
  double play = Seconds(t0, Clock::now()) / playFrames;
  size_t drawn = list.instanceCount();
  int calls = renderer.drawCalls();

  const std::vector<Instance>& cubes = list.meshes[static_cast<int>(MeshKind::Cube)];
  std::vector<Instance> all = cubes;
  for (int k = 1; k < kMeshKinds; ++k) all.insert(all.end(), list.meshes[k].begin(), list.meshes[k].end());
  double bare = BareFrameSeconds(all, list.camera, 200);
  std::printf("frame, 21 x 21 level, %d x %d, %zu meshes in %d draw calls (%s)\n", kW, kH, drawn, calls,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  std::printf("  opening drop  %7.2f ms per frame\n", drop * 1e3);
  std::printf("  play          %7.2f ms per frame\n", play * 1e3);
  std::printf("  bare draw     %7.2f ms per frame (one instanced call)\n", bare * 1e3);
  std::printf("  ratio, play against bare: %.2f   (opening drop: %.2f)\n", play / bare, drop / bare);
}

double RunProcess(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto t0 = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double s = Seconds(t0, Clock::now());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void StartupRatio() {
  namespace fs = std::filesystem;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // the same silence for every run
  fs::path dir = fs::temp_directory_path() / ("arrowcubes-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "level.csv") << Level21();
  const int runs = 7;
  std::vector<double> game, bare;
  for (int i = 0; i < runs; ++i) {
    double g = RunProcess({ARROWCUBES_BENCH_GAME, "--level-file", (dir / "level.csv").string(), "--store",
                           (dir / "store.txt").string(), "--frames", "1"});
    double b = RunProcess({ARROWCUBES_BENCH_BARE});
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
