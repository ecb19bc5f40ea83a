// Draws a DrawList with OpenGL ES 3.0 (the subset WebGL 2 also has): lit
// meshes, each kind in at most two instanced draw calls (with and without a
// decal; decals are worked out on the top face in the fragment shader), then
// the interface as one batch of rounded rectangles and signed-distance text.
// Needs a current context. The constructor has the driver build its shaders
// at once (a draw of nothing with each), so the first frame does not wait.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <GLES3/gl3.h>

#include "app/platform/Font.h"
#include "app/platform/Renderer.h"

namespace arrowcubes::platform {

class GlRenderer : public Renderer {
 public:
  // Everything: every program built now. Quick: the first frame is drawn with
  // fewer programs (the same picture, a little slower to draw) and the rest are
  // built for the second, so that a game's window shows sooner.
  enum class Start { Everything, Quick };
  // Throws eng::Error with the driver's message when a shader does not build.
  explicit GlRenderer(Start start = Start::Everything);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Null: the interface is drawn without its texts.
  void SetFont(Font* font) { font_ = font; }
  // From now on, draw into an image of this size with `samples` (clamped to what
  // the driver allows) instead of the window; ReadImage then reads it back.
  void UseOffscreenTarget(int width, int height, int samples);

  void Draw(const DrawList& list) override;
  Image ReadImage() override;

  // The draw calls of the last frame (meshes and interface).
  int drawCalls() const { return drawCalls_; }

  // The view-projection matrix (column-major) of a camera on a screen of this
  // aspect; the same projection as eng::Camera's ray and screen-point mapping.
  static std::array<float, 16> ViewProjection(const CameraView& cam, float aspect);

 private:
  // Each mesh has two instance streams: instances without a decal, drawn by
  // the plain program, and those with one.
  struct MeshBuffers {
    GLuint vertices = 0, indices = 0;
    GLuint vao[2] = {0, 0}, instances[2] = {0, 0};
    GLsizei indexCount = 0, upperCount = 0;  // the faces that look up come first
    // What each stream holds now, so that an unchanged kind is not sent again.
    size_t capacity[2] = {0, 0};  // instances
    GLsizei count[2] = {0, 0};
    uint64_t source = 0, version = 0;
    int split = -1;  // how the kind was split over the streams when sent
  };
  struct MeshProgram {
    GLuint program = 0;
    GLint viewProj = -1, cube = -1;
  };
  void Upload(MeshBuffers& m, int stream, const std::vector<Instance>& items);
  void DrawInstances(const MeshProgram& prog, MeshBuffers& m, int stream, bool twoSided);
  void DrawMeshes(const DrawList& list);
  void BuildProgram(MeshProgram& p, const char* header);
  void DrawInterface(const DrawList& list);
  void AddRectVertices(const UIDraw& d);
  void AddTextVertices(const UIDraw& d);
  void DestroyOffscreen();

  MeshProgram plain_, decal_;
  GLuint uiProgram_ = 0;
  std::vector<Instance> plainItems_, decalItems_;
  GLint uScreen_ = -1, uAtlas_ = -1;
  std::array<MeshBuffers, kMeshKinds> meshes_;
  GLuint uiVao_ = 0, uiBuffer_ = 0;
  GLuint atlasTexture_ = 0;
  uint64_t atlasVersion_ = 0;
  std::vector<float> uiVertices_;
  Font* font_ = nullptr;

  bool offscreen_ = false;
  int offW_ = 0, offH_ = 0;
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
  int lastW_ = 0, lastH_ = 0;
  int drawCalls_ = 0;
  uint64_t framesDrawn_ = 0;
};

}  // namespace arrowcubes::platform
