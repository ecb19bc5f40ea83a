/*
 * Draws a DrawList with OpenGL ES 3: lit, instanced meshes first, then the interface blended over
 * them, into the window or an offscreen image. Construction builds the programs, the mesh buffers
 * and an empty glyph texture; Draw then sends what changed and draws it, and ReadImage returns the
 * pixels of the last Draw. Instances of a mesh kind are split into two streams, 0 for plain ones
 * and 1 for those with a decal, so the costlier program runs only where it is needed. The list's
 * source and version numbers, kept with each mesh's buffers, decide whether instances are sent
 * again. Everything here, the destructor included, needs the GL context to be current.
 */
#include "app/platform/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

#include "app/platform/MeshData.h"
#include "engine/Error.h"

namespace arrowcubes::platform {

namespace {

// Lighting is worked out per vertex from six sums of the lights, one per
// axis-aligned way a face can look (an ambient cube): exact for the faces of
// blocks at rest, close for the rest, and no loop over the lights. The decal
// work is compiled only into the program that draws instances with a decal.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 iPos;
layout(location = 3) in vec4 iRot;
layout(location = 4) in vec3 iScale;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec3 iEmission;
layout(location = 7) in vec2 iDecal;
uniform mat4 uViewProj;
uniform vec3 uCube[6];  // light on faces looking +x, -x, +y, -y, +z, -z
out vec3 vLit;      // the colour lit, with its glow
#ifdef DECALS
out vec3 vLight;    // the light alone, for the decal's own colour
out vec3 vLocal;    // the place in the mesh, in its units
out float vTop;     // the mesh's normal's y
flat out float vDecal;
flat out vec4 vDecalAxes;  // forward and side of the decal on the top face
#endif
vec3 Rotate(vec4 q, vec3 v) {
  vec3 t = 2.0 * cross(q.xyz, v);
  return v + q.w * t + cross(q.xyz, t);
}
void main() {
  vec3 world = iPos + Rotate(iRot, aPos * iScale);
  vec3 s = sign(iScale) * max(abs(iScale), vec3(1e-4));
  vec3 n = normalize(Rotate(iRot, aNormal / s));
  vec3 n2 = n * n;
  vec3 light = n2.x * (n.x >= 0.0 ? uCube[0] : uCube[1]) + n2.y * (n.y >= 0.0 ? uCube[2] : uCube[3]) +
               n2.z * (n.z >= 0.0 ? uCube[4] : uCube[5]);
  vLit = iColor.rgb * light + iEmission;
#ifdef DECALS
  vLight = light;
  vLocal = aPos;
  vTop = aNormal.y;
  vDecal = iDecal.x;
  float a = iDecal.y;  // clockwise seen from above, 0 toward +z
  vDecalAxes = vec4(sin(a), cos(a), cos(a), -sin(a));
#endif
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Shapes are signed distances, negative inside, in the mesh's own units. Fill turns a distance
// into coverage over a band aa wide: d = 0 gives 0.5, d = -aa/2 gives 1, d = aa/2 gives 0. Decal 0
// matches no branch, so the decal program can also draw instances without one, with the same
// colour as the plain program. Any decal above 7 falls through to the cross in Mark. At the end a
// colour of (2, 1, 0.5) becomes (1, 0.5, 0.25), keeping its hue.
const char* kMeshFragment = R"(
precision highp float;
in vec3 vLit;
#ifdef DECALS
in vec3 vLight;
in vec3 vLocal;
in float vTop;
flat in float vDecal;
flat in vec4 vDecalAxes;
#endif
out vec4 outColor;
#ifdef DECALS
float Box(vec2 p, vec2 b) {
  vec2 d = abs(p) - b;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
// Distance to an arrow pointing +y in (side, forward) coordinates of the top face.
float ArrowShape(vec2 p) {
  const float k = 0.28 / 0.34;
  float head = max(0.02 - p.y, (abs(p.x) - k * (0.36 - p.y)) * inversesqrt(1.0 + k * k));
  float shaft = Box(p - vec2(0.0, -0.15), vec2(0.085, 0.2));
  return min(head, shaft);
}
float Fill(float d, float aa) { return clamp(0.5 - d / aa, 0.0, 1.0); }
float Fill(float d) { return Fill(d, 2.0 * fwidth(d) + 1e-4); }
// The camps' marks, each a shape of its own: a dot, a ring, two bars, a
// diamond and a cross.
float Mark(int kind, vec2 p) {
  if (kind == 4) return length(p) - 0.11;
  if (kind == 5) return abs(length(p) - 0.22) - 0.06;
  if (kind == 6) return min(Box(p - vec2(0.0, 0.12), vec2(0.27, 0.06)), Box(p + vec2(0.0, 0.12), vec2(0.27, 0.06)));
  if (kind == 7) return (abs(p.x) + abs(p.y) - 0.28) * 0.7071;
  return min(Box(p, vec2(0.28, 0.065)), Box(p, vec2(0.065, 0.28)));
}
#endif
void main() {
  vec3 c = vLit;
#ifdef DECALS
  int decal = int(vDecal + 0.5);
  vec2 xz = vLocal.xz;
  if (decal == 1 && vTop > 0.5) {
    vec2 q = vec2(dot(xz, vDecalAxes.zw), dot(xz, vDecalAxes.xy));
    float d = ArrowShape(q);
    float aa = 2.0 * fwidth(d) + 1e-4;  // one smoothing width for the outline and the fill
    c = mix(c, c * 0.3, Fill(d - 0.035, aa));
    c = mix(c, vec3(0.97) * vLight, Fill(d, aa));
  } else if (decal == 2) {
    if (vLocal.y > 0.425) {
      c = vec3(1.0, 0.93, 0.6) * vLight + vec3(0.5, 0.3, 0.0);  // the fuse's lit end
    } else if (vTop > 0.2) {
      float r = length(xz);
      c = mix(c, vec3(1.0, 0.62, 0.12) * vLight, Fill(abs(r - 0.23) - 0.04));
    }
  } else if (decal == 3 && vTop > 0.9) {
    // Courses of stone, three to a block, each course's joints half a stone on.
    vec2 p = vec2(xz.x * 2.0, xz.y * 3.0) + 1.5;
    float row = floor(p.y);
    float across = abs(fract(p.y) - 0.5);
    float along = abs(fract(p.x + 0.5 * row) - 0.5) * (2.0 / 3.0);
    c = mix(c, c * 0.62, Fill(0.43 - max(across, along * 1.5)));
  } else if (decal >= 4 && vTop > 0.5) {
    vec2 q = vec2(dot(xz, vDecalAxes.zw), dot(xz, vDecalAxes.xy));
    float d = Mark(decal, q);
    vec3 ink = decal == 4 ? vec3(0.78) * vLight : c * 0.22;
    c = mix(c, ink, Fill(d));
  }
#endif
  // Strong light saturates a colour without turning its hue: orange stays orange.
  float top = max(c.r, max(c.g, c.b));
  outColor = vec4(top > 1.0 ? c / top : c, 1.0);
}
)";

// Positions come in pixels from the bottom left and are mapped to clip space: on a screen 1080
// wide, x = 0 becomes -1, 540 becomes 0 and 1080 becomes 1. No flip is needed, as both have y up.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec4 vShape;
void main() {
  vUV = aUV;
  vColor = aColor;
  vShape = aShape;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// aShape: x 0 for a rectangle (uv: pixels from its centre, yz: half size,
// w: corner radius), 1 for a glyph (uv: place in the atlas).
const char* kUiFragment = R"(
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
  float a;
  if (vShape.x < 0.5) {
    vec2 q = abs(vUV) - vShape.yz + vShape.w;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.w;
    a = clamp(0.5 - d, 0.0, 1.0);
  } else {
    float d = texture(uAtlas, vUV).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    a = smoothstep(0.5 - w, 0.5 + w, d);
  }
  outColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Returns the shader whether or not it compiled; a failure comes to light in Link.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}

// Why a shader failed, or empty when it compiled.
std::string CompileLog(GLuint s) {
  // The log is cut to the buffer's 2048 bytes. If the driver gives no text for a failed compile,
  // the result is empty too, and Link then reports the program's own log instead.
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  char log[2048] = {};
  glGetShaderInfoLog(s, sizeof log, nullptr, log);
  return log;
}

// The header goes in front of both sources because #version has to come first, and because DECALS
// must be defined in both stages or in neither for their outputs and inputs to match. Throws
// eng::Error when the program does not link; otherwise the caller owns the program.
GLuint Link(const char* vs, const char* fs, const char* header = "#version 300 es\n") {
  std::string vsrc = std::string(header) + vs, fsrc = std::string(header) + fs;
  GLuint v = Compile(GL_VERTEX_SHADER, vsrc.c_str());
  GLuint f = Compile(GL_FRAGMENT_SHADER, fsrc.c_str());
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Only the link's status is asked for: asking each compile's makes the
  // browser wait on it (tens of milliseconds on a phone's first frame). A
  // shader that does not compile fails the link, and is told then.
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::string why;
    // The vertex shader is asked first, and the first log found is the one told.
    for (GLuint s : {v, f})
      if (why.empty()) why = CompileLog(s);
    if (!why.empty()) {
      why = "draw: a shader does not compile: " + why;
    } else {
      char log[2048] = {};
      glGetProgramInfoLog(p, sizeof log, nullptr, log);
      why = std::string("draw: a shader does not link: ") + log;
    }
    glDeleteShader(v);
    glDeleteShader(f);
    glDeleteProgram(p);
    throw eng::Error(why);
  }
  // GL keeps an attached shader until its program is deleted, so these deletions only hand the
  // shaders over to the program.
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// Sets one attribute that advances once per instance instead of once per vertex. It is recorded in
// the bound vertex array and reads from whatever buffer is bound to GL_ARRAY_BUFFER at the call,
// so both must be bound beforehand. The offset is in bytes within Instance.
void InstanceAttribute(GLuint loc, int size, size_t offset) {
  glEnableVertexAttribArray(loc);
  glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offset));
  glVertexAttribDivisor(loc, 1);
}

// AddRectVertices and AddTextVertices must push exactly this many floats per vertex, in this
// order, and the attribute offsets in the constructor (0, 2, 4 and 8 floats) must agree.
constexpr int kUiFloats = 12;  // per vertex: position 2, uv 2, colour 4, shape 4

}  // namespace

// Gives projection times view, column by column as glUniformMatrix4fv reads it without
// transposing. The aspect must not be 0, and the near and far distances must differ.
std::array<float, 16> GlRenderer::ViewProjection(const CameraView& cam, float aspect) {
  // View space: x right, y up, z along the view (the camera's own axes).
  eng::Quat inv = cam.rotation.Inverse();
  // The world's axes turned into camera space are the columns of the view's rotation; the
  // translation is the camera's position turned the same way and negated, which puts the camera at
  // the origin.
  eng::Vec3 cx = inv * eng::Vec3{1, 0, 0}, cy = inv * eng::Vec3{0, 1, 0}, cz = inv * eng::Vec3{0, 0, 1};
  eng::Vec3 t = -(inv * cam.position);
  float view[4][4] = {{cx.x, cy.x, cz.x, t.x}, {cx.y, cy.y, cz.y, t.y}, {cx.z, cy.z, cz.z, t.z}, {0, 0, 0, 1}};
  // The field of view is the whole vertical angle in degrees, so dividing by 360 halves it and
  // turns it into radians: 60 gives tan(30 degrees) = 0.577 and f = 1.732.
  float f = 1.0f / std::tan(cam.fieldOfView * std::numbers::pi_v<float> / 360.0f);
  float n = cam.nearClip, fa = cam.farClip;
  // The last row copies the view's z into w, since z grows away from the camera here. A point at
  // the near distance n gets z = -n and w = n, so depth -1; one at the far distance gets z = w, so
  // depth 1.
  float proj[4][4] = {{f / aspect, 0, 0, 0}, {0, f, 0, 0}, {0, 0, (fa + n) / (fa - n), -2 * fa * n / (fa - n)}, {0, 0, 1, 0}};
  std::array<float, 16> out{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += proj[r][k] * view[k][c];
      // Both matrices are written row by row above, while the result is stored with the column as
      // the outer step.
      out[c * 4 + r] = s;
    }
  return out;
}

// Uniform locations belong to one program, so each variant keeps its own.
void GlRenderer::BuildProgram(MeshProgram& p, const char* header) {
  p.program = Link(kMeshVertex, kMeshFragment, header);
  p.viewProj = glGetUniformLocation(p.program, "uViewProj");
  p.cube = glGetUniformLocation(p.program, "uCube");
}

// The decal program is built in either mode because it can draw every instance alone. With
// Start::Quick the plain one is left out, and DrawMeshes builds it on a later frame.
GlRenderer::GlRenderer(Start start) {
  BuildProgram(decal_, "#version 300 es\n#define DECALS 1\n");
  if (start == Start::Everything) BuildProgram(plain_, "#version 300 es\n");
  uiProgram_ = Link(kUiVertex, kUiFragment);
  uScreen_ = glGetUniformLocation(uiProgram_, "uScreen");
  uAtlas_ = glGetUniformLocation(uiProgram_, "uAtlas");

  for (int k = 0; k < kMeshKinds; ++k) {
    MeshData data = MeshData::Make(static_cast<MeshKind>(k));
    MeshBuffers& m = meshes_[k];
    // The faces that look up first: only they can show a decal, so only they
    // pay for the decal program.
    std::vector<uint16_t> upper, rest;
    // A triangle counts as upper only if all three corners have a normal y above 0.15; one corner
    // at 0.1 sends it to the rest. The threshold lies under the lowest vTop test in the fragment
    // shader, 0.2.
    for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
      bool up = true;
      for (size_t c = 0; c < 3; ++c) up = up && data.vertices[data.indices[t + c]].normal[1] > 0.15f;
      (up ? upper : rest).insert((up ? upper : rest).end(), data.indices.begin() + static_cast<long>(t),
                                 data.indices.begin() + static_cast<long>(t + 3));
    }
    // Counted in indices, not triangles: two upper triangles give 6. With the upper ones in front,
    // one index buffer serves both programs, the decal one from 0 and the plain one from
    // upperCount on.
    m.upperCount = static_cast<GLsizei>(upper.size());
    data.indices = upper;
    data.indices.insert(data.indices.end(), rest.begin(), rest.end());
    glBindVertexArray(0);  // binding the index buffer below would change a bound array's
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    // Both streams share the vertices and indices but have an instance buffer each. A vertex array
    // remembers which buffer each attribute reads, so each stream has its own array and drawing
    // only has to bind it.
    for (int stream = 0; stream < 2; ++stream) {
      glGenVertexArrays(1, &m.vao[stream]);
      glBindVertexArray(m.vao[stream]);
      glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      // The index buffer's binding is part of the vertex array, so it is set once for each of the
      // two.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
      glGenBuffers(1, &m.instances[stream]);
      // This must come after the per-vertex attributes and before the per-instance ones, as each
      // attribute takes the buffer bound at that moment. Locations 2 to 7 are those declared in
      // kMeshVertex.
      glBindBuffer(GL_ARRAY_BUFFER, m.instances[stream]);
      InstanceAttribute(2, 3, offsetof(Instance, position));
      InstanceAttribute(3, 4, offsetof(Instance, rotation));
      InstanceAttribute(4, 3, offsetof(Instance, scale));
      InstanceAttribute(5, 4, offsetof(Instance, color));
      InstanceAttribute(6, 3, offsetof(Instance, emission));
      InstanceAttribute(7, 2, offsetof(Instance, decal));
    }
  }

  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &uiBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  // In bytes: 12 floats of 4 bytes make 48.
  const GLsizei stride = kUiFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  glBindVertexArray(0);

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // The default minifying filter wants mipmaps, and without them the texture would be incomplete;
  // this one has a single level. Linear filtering also gives the fragment shader smooth values
  // between texels to find the glyph's edge in.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Only the room is made here. DrawInterface fills it when the font's atlas version differs from
  // the one last sent.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);

  // Drivers build a program for real at its first draw, for the state it
  // draws with: draw a speck with each now, in the frame's own state, while
  // the game may still be setting up elsewhere.
  Instance speck{};
  // A rotation of no turn, with w last. The tiny scale is no trouble for the normals, as the
  // vertex shader divides by no less than 1e-4.
  speck.rotation[3] = 1;
  speck.scale[0] = speck.scale[1] = speck.scale[2] = 1e-6f;
  speck.decal = 1;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  MeshBuffers& cubes = meshes_[static_cast<int>(MeshKind::Cube)];
  const std::vector<Instance> specks{speck};
  Upload(cubes, 1, specks);
  DrawInstances(decal_, cubes, 1, false);
  if (plain_.program) {
    Upload(cubes, 0, specks);
    DrawInstances(plain_, cubes, 0, false);
  }
  // DrawMeshes uses splits 0 to 3 only, so -1 makes it send the cubes on the first frame whatever
  // their source and version are.
  cubes.split = -1;  // the speck is no frame's cubes
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  // All three corners are the same point, so the triangle covers nothing.
  const float tri[3 * kUiFloats] = {};
  glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glUseProgram(0);
  // The specks were counted by DrawInstances and are no part of a frame.
  drawCalls_ = 0;
}

GlRenderer::~GlRenderer() {
  DestroyOffscreen();
  for (MeshBuffers& m : meshes_) {
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
    glDeleteBuffers(2, m.instances);
    glDeleteVertexArrays(2, m.vao);
  }
  glDeleteBuffers(1, &uiBuffer_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteTextures(1, &atlasTexture_);
  if (plain_.program) glDeleteProgram(plain_.program);
  glDeleteProgram(decal_.program);
  glDeleteProgram(uiProgram_);
}

// Can be called at any time, also when nothing was made or UseOffscreenTarget threw halfway: names
// that are 0 are skipped, and all are set back to 0 so that nothing is deleted twice.
void GlRenderer::DestroyOffscreen() {
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (msColor_) glDeleteRenderbuffers(1, &msColor_);
  if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
  if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
  msFbo_ = resolveFbo_ = msColor_ = msDepth_ = resolveColor_ = 0;
  offscreen_ = false;
}

// Sends every later Draw to an image of this size instead of the window, replacing an earlier one.
// Throws eng::Error when the driver cannot make it.
void GlRenderer::UseOffscreenTarget(int width, int height, int samples) {
  DestroyOffscreen();
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for 4 samples where the driver allows 2 gives 2; a negative number gives 0, which means
  // no multisampling.
  samples = std::max(0, std::min(samples, static_cast<int>(maxSamples)));
  offW_ = width;
  offH_ = height;
  glGenRenderbuffers(1, &msColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &msDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
  // Colour and depth need the same number of samples, or the framebuffer is not complete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &msFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw eng::Error("draw: cannot make an offscreen image of " + std::to_string(width) + "x" + std::to_string(height));
  // glReadPixels cannot read a multisampled framebuffer, so ReadImage first resolves into this
  // second one, which has a single sample per pixel.
  glGenRenderbuffers(1, &resolveColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Set last, so that after a throw above Draw still goes to the window; the names already made
  // are freed by the next DestroyOffscreen.
  offscreen_ = true;
}

// The meshes come before the interface, which is blended over them without a depth test. An
// offscreen image keeps its own size whatever the list's size is.
void GlRenderer::Draw(const DrawList& list) {
  drawCalls_ = 0;
  int w = offscreen_ ? offW_ : list.width;
  int h = offscreen_ ? offH_ : list.height;
  // Kept for the two draw steps below and for ReadImage, which reads an area of this size.
  lastW_ = w;
  lastH_ = h;
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? msFbo_ : 0);
  glViewport(0, 0, w, h);
  // glClear obeys the write masks, so they are opened first.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Past this point the height may be divided by.
  if (w <= 0 || h <= 0) return;
  DrawMeshes(list);
  DrawInterface(list);
}

// Without a valid camera only the meshes are left out; Draw goes on to the interface.
void GlRenderer::DrawMeshes(const DrawList& list) {
  if (!list.camera.valid) return;
  int w = lastW_, h = lastH_;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // see MeshData: out-pointing cross products are clockwise on screen
  glDisable(GL_BLEND);
  // The same aspect as the scene's screen, which the camera's rays use.
  float aspect = list.width > 0 && list.height > 0 ? static_cast<float>(list.width) / list.height
                                                   : static_cast<float>(w) / h;
  std::array<float, 16> vp = ViewProjection(list.camera, aspect);
  // The light on a face looking each of the six ways; without lights the
  // colours show as they are.
  eng::Color amb = list.lights.empty() ? eng::Color{1, 1, 1, 1} : list.ambient;
  // Three floats for each of six directions, in the order uCube expects: +x, -x, +y, -y, +z, -z.
  float cube[18];
  const eng::Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int a = 0; a < 6; ++a) {
    float r = amb.r, g = amb.g, b = amb.b;
    int n = 0;
    for (const DirectionalLight& l : list.lights) {
      // The first four lights count and the rest are ignored; n is compared before it grows, so
      // the loop stops at the fifth.
      if (n++ == 4) break;
      // A light's direction is the way it shines, hence the minus: one shining straight down, (0,
      // -1, 0), gives 1 on the +y face, 0 on the sides and, after the clamp, 0 on the -y face.
      float f = std::max(0.0f, -(axes[a].x * l.direction.x + axes[a].y * l.direction.y + axes[a].z * l.direction.z));
      r += l.color.r * l.intensity * f, g += l.color.g * l.intensity * f, b += l.color.b * l.intensity * f;
    }
    cube[a * 3] = r, cube[a * 3 + 1] = g, cube[a * 3 + 2] = b;
  }
  // A quick start's first frame is drawn with the decal program alone; the
  // plain one is built for the next.
  if (!plain_.program && framesDrawn_ > 0) BuildProgram(plain_, "#version 300 es\n");
  // Counted after the test above, so the first frame with meshes sees 0 and the second builds the
  // plain program. Frames without a valid camera returned earlier and do not count.
  ++framesDrawn_;
  // Uniform values are kept per program, so both need them; a program not built yet is passed
  // over.
  for (MeshProgram* p : {&plain_, &decal_}) {
    if (!p->program) continue;
    glUseProgram(p->program);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, vp.data());
    glUniform3fv(p->cube, 6, cube);
  }

  // Nearest first, seen from above, so that hidden fragments fail the depth test early.
  static constexpr MeshKind kOrder[kMeshKinds] = {MeshKind::Wall,  MeshKind::Chevron, MeshKind::MoveWall, MeshKind::Cube,
                                                  MeshKind::Bomb,  MeshKind::Sphere,  MeshKind::Arrow,    MeshKind::Quad,
                                                  MeshKind::Ring,  MeshKind::Border,  MeshKind::Tile};
  // A kind missing from kOrder would never be drawn.
  for (MeshKind kind : kOrder) {
    const int k = static_cast<int>(kind);
    const std::vector<Instance>& items = list.meshes[k];
    if (items.empty()) continue;
    // The flat meshes are seen from both sides.
    bool flat = k == static_cast<int>(MeshKind::Arrow) || k == static_cast<int>(MeshKind::Quad);
    bool anyDecal = false, allDecal = true;
    for (const Instance& i : items) {
      bool d = i.decal != 0;
      anyDecal = anyDecal || d;
      allDecal = allDecal && d;
    }
    MeshBuffers& m = meshes_[k];
    // 0: no plain program yet, all in stream 1; 1: no decals, all in stream 0; 2: decals only, all
    // in stream 1; 3: mixed. Ten cubes of which three have a decal give 3, with seven in stream 0
    // and three in stream 1.
    const int split = !plain_.program ? 0 : !anyDecal ? 1 : allDecal ? 2 : 3;
    // A kind that the list says is unchanged since it was sent is drawn from
    // the buffers as they are.
    const bool send = list.source == 0 || m.source != list.source || m.version != list.versions[k] || m.split != split;
    // The split is compared as well because it can change while the list does not: after a quick
    // start it goes from 0 to another value once the plain program exists, and the instances must
    // then move between the streams.
    if (send) {
      m.source = list.source;
      m.version = list.versions[k];
      m.split = split;
      // Both are cleared first, since a stream that gets no upload below would otherwise draw its
      // old instances again.
      m.count[0] = m.count[1] = 0;
      if (split == 0 || split == 2) {
        Upload(m, 1, items);
      } else if (split == 1) {
        Upload(m, 0, items);
      } else {
        // These lists are members so that their memory is reused from one send to the next.
        plainItems_.clear();
        decalItems_.clear();
        for (const Instance& i : items) (i.decal != 0 ? decalItems_ : plainItems_).push_back(i);
        Upload(m, 0, plainItems_);
        Upload(m, 1, decalItems_);
      }
    }
    // Stream 0 is filled only by splits 1 and 3, which occur only once the plain program is built.
    if (m.count[0] > 0) DrawInstances(plain_, m, 0, flat);
    if (m.count[1] > 0) DrawInstances(decal_, m, 1, flat);
  }
  glBindVertexArray(0);
}

// Puts the items into the stream's instance buffer and sets its count, also for an empty list,
// whose buffer is left alone. The buffer keeps its name when it grows, so the attributes recorded
// in the vertex array stay valid.
void GlRenderer::Upload(MeshBuffers& m, int stream, const std::vector<Instance>& items) {
  m.count[stream] = static_cast<GLsizei>(items.size());
  if (items.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, m.instances[stream]);
  const auto bytes = static_cast<GLsizeiptr>(items.size() * sizeof(Instance));
  if (items.size() <= m.capacity[stream]) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, items.data());
    return;
  }
  // Room to grow, so that a list that grows a little is sent into the same store.
  m.capacity[stream] = items.size() + items.size() / 2 + 16;
  // The capacity is in instances: 10 items make room for 10 + 5 + 16 = 31, and later lists of up
  // to 31 take the short way above.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity[stream] * sizeof(Instance)), nullptr,
               GL_DYNAMIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, items.data());
}

// The program is recognised by its address, so prog must be plain_ or decal_ itself, not a copy.
// Culling is expected to be on at the call and is on again afterwards.
void GlRenderer::DrawInstances(const MeshProgram& prog, MeshBuffers& m, int stream, bool twoSided) {
  glBindVertexArray(m.vao[stream]);
  if (twoSided) glDisable(GL_CULL_FACE);
  const GLsizei n = m.count[stream];
  // While there is no plain program, the decal program draws the whole mesh in one call.
  if (&prog == &decal_ && !plain_.program) {
    glUseProgram(decal_.program);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, n);
    ++drawCalls_;
  } else if (&prog == &decal_) {
    // The decal program on the faces that look up, the plain one on the others.
    glUseProgram(decal_.program);
    glDrawElementsInstanced(GL_TRIANGLES, m.upperCount, GL_UNSIGNED_SHORT, nullptr, n);
    ++drawCalls_;
    // The offset is in bytes of 16-bit indices: with 6 upper indices out of 36, the second call
    // starts at byte 12 and draws the other 30. A mesh with only upper faces needs no second call.
    if (m.indexCount > m.upperCount) {
      glUseProgram(plain_.program);
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount - m.upperCount, GL_UNSIGNED_SHORT,
                              reinterpret_cast<void*>(static_cast<size_t>(m.upperCount) * sizeof(uint16_t)), n);
      ++drawCalls_;
    }
  } else {
    glUseProgram(plain_.program);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, n);
    ++drawCalls_;
  }
  if (twoSided) glEnable(GL_CULL_FACE);
}

// Adds two triangles whose uv is the distance in pixels from the rectangle's centre, from which
// the fragment shader works out the rounded edge. The radius is held to half the shorter side: a
// 100 by 20 rectangle asking for 30 gets 10, and a negative radius becomes 0.
void GlRenderer::AddRectVertices(const UIDraw& d) {
  float hw = d.rect.w * 0.5f, hh = d.rect.h * 0.5f;
  float r = std::max(0.0f, std::min(d.cornerRadius, std::min(hw, hh)));
  // Half a pixel more all round, for the smoothed edge.
  float x0 = d.rect.x - 0.5f, y0 = d.rect.y - 0.5f, x1 = d.rect.x + d.rect.w + 0.5f, y1 = d.rect.y + d.rect.h + 0.5f;
  float cx = d.rect.x + hw, cy = d.rect.y + hh;
  auto v = [&](float x, float y) {
    uiVertices_.insert(uiVertices_.end(), {x, y, x - cx, y - cy, d.color.r, d.color.g, d.color.b, d.color.a, 0.0f, hw, hh, r});
  };
  // Coverage runs from 1 half a pixel inside the edge to 0 half a pixel outside it, so without the
  // wider corners the outer half of the smoothing would be cut off.
  v(x0, y0), v(x1, y0), v(x1, y1), v(x0, y0), v(x1, y1), v(x0, y1);
}

// Adds two triangles for each glyph quad, or nothing when there is no loaded font. The 1 in the
// shape selects the glyph branch of the fragment shader, which does not read the three zeros after
// it.
void GlRenderer::AddTextVertices(const UIDraw& d) {
  if (!font_ || !font_->loaded()) return;
  for (const Font::Quad& q : font_->Layout(d.text, d.pixelSize, d.rect, d.align)) {
    auto v = [&](float x, float y, float u, float t) {
      uiVertices_.insert(uiVertices_.end(), {x, y, u, t, d.color.r, d.color.g, d.color.b, d.color.a, 1.0f, 0, 0, 0});
    };
    // The atlas's first row is the glyph's top.
    v(q.x0, q.y0, q.u0, q.v1), v(q.x1, q.y0, q.u1, q.v1), v(q.x1, q.y1, q.u1, q.v0);
    v(q.x0, q.y0, q.u0, q.v1), v(q.x1, q.y1, q.u1, q.v0), v(q.x0, q.y1, q.u0, q.v0);
  }
}

// Everything goes out in one draw call, in the order of list.ui, so later elements cover earlier
// ones.
void GlRenderer::DrawInterface(const DrawList& list) {
  if (list.ui.empty()) return;
  uiVertices_.clear();
  for (const UIDraw& d : list.ui) {
    if (d.kind == UIDraw::Kind::Rect)
      AddRectVertices(d);
    else
      AddTextVertices(d);
  }
  if (uiVertices_.empty()) return;
  // This has to follow the loop above: laying out text can add glyphs to the atlas, and they must
  // be in the texture before the draw below.
  if (font_ && font_->loaded() && font_->atlasVersion() != atlasVersion_) {
    atlasVersion_ = font_->atlasVersion();
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows of one byte per pixel lie close together; the default alignment of 4 would expect
    // padding whenever the width is no multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only the rows that hold glyphs: quads never reach below them.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::kAtlasSize, font_->usedRows(), GL_RED, GL_UNSIGNED_BYTE,
                    font_->atlas().data());
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The alpha channel has factors of its own so that an opaque target stays opaque: alpha 0.5 over
  // 1 gives 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  // Interface coordinates are the scene's screen pixels.
  glUniform2f(uScreen_, static_cast<float>(list.width > 0 ? list.width : lastW_),
              static_cast<float>(list.height > 0 ? list.height : lastH_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glUniform1i(uAtlas_, 0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(float)), uiVertices_.data(),
               GL_STREAM_DRAW);
  // A rectangle's 72 floats make 6 vertices.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices_.size() / kUiFloats));
  ++drawCalls_;
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Returns the last Draw's pixels with the top row first, or an empty image when that frame had no
// area. For the window it must be called before the frame is presented, as the back buffer's
// content is undefined after a swap.
Image GlRenderer::ReadImage() {
  Image img(lastW_, lastH_);
  if (lastW_ <= 0 || lastH_ <= 0) return {};
  if (offscreen_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Averages each pixel's samples into the single-sample image. A blit from a multisampled
    // source may not scale, so both areas have the same size.
    glBlitFramebuffer(0, 0, lastW_, lastH_, 0, 0, lastW_, lastH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, lastW_, lastH_, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Makes every pixel opaque, whatever alpha the target held.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  // GL gives the bottom row first.
  img.FlipRows();
  return img;
}

}  // namespace arrowcubes::platform
