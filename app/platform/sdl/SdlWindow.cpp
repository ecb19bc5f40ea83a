/*
 * Opens an SDL window with an OpenGL ES 3.0 context and turns SDL's events into the game's own.
 * The constructor starts the video, fits the size to the screen, then tries a multisampled context
 * before a plain one. PollEvent passes each SDL event through Translate, which uses the scales
 * kept by UpdateSize to give positions in drawable pixels with y pointing up. Mouse and touch
 * share one pointer state, so only one of them can be pressed at a time.
 */
#include "app/platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>

#include "app/setup/PointerGestures.h"
#include "engine/Error.h"
#include "engine/Log.h"

namespace arrowcubes::platform {

namespace {
std::string SdlError() { return SDL_GetError(); }
}  // namespace

// Throws eng::Error when no driver starts. Each success has to be matched by one
// SDL_QuitSubSystem, as SDL counts the starts.
void SdlWindow::StartVideo(const Options& o) {
  if (o.offscreen) {
    // Drawing without a display: the offscreen driver (EGL), else whatever
    // display there is, with the window never shown.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw eng::Error("window: cannot start the video: " + SdlError());
    }
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw eng::Error("window: cannot start the video: " + SdlError());
  }
}

// Needs the video started, since it asks for the display's bounds. Hidden, offscreen and
// fullscreen windows keep the size asked for, as does any window when the bounds are not
// available.
void SdlWindow::FitSize(const Options& o, int& w, int& h) {
  w = o.width, h = o.height;
  SDL_Rect usable;
  if (!(o.hidden || o.offscreen) && !o.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
      usable.h > 0) {
    // A window taller than the screen keeps its shape and shrinks.
    float fit = std::min({1.0f, 0.95f * static_cast<float>(usable.w) / static_cast<float>(w),
                          0.9f * static_cast<float>(usable.h) / static_cast<float>(h)});
    // One factor for both sides keeps the shape: 800 x 1800 on a usable 1600 x 1000 gives min(1,
    // 1.9, 0.5) = 0.5, so 400 x 900. The 1 in the minimum means a window is never enlarged.
    w = std::max(1, static_cast<int>(static_cast<float>(w) * fit));
    h = std::max(1, static_cast<int>(static_cast<float>(h) * fit));
  }
}

// Works out the size the constructor would choose, without opening a window. On false, w and h are
// left as they were.
bool SdlWindow::PlannedSize(const Options& o, int& w, int& h) {
  try {
    StartVideo(o);
  } catch (const eng::Error&) {
    return false;
  }
  FitSize(o, w, h);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

SdlWindow::SdlWindow(const Options& o) {
  // One pointer: no mouse events made up from touches, no touches from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  bool hidden = o.hidden || o.offscreen;
  StartVideo(o);
  startTicks_ = SDL_GetPerformanceCounter();
  int w = 0, h = 0;
  FitSize(o, w, h);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  std::string why;
  // The attributes have to be set before the window is created, because its pixel format is chosen
  // then. So a second try without multisampling needs a new window too, not just a new context.
  for (int samples : {o.samples, 0}) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
      why = "cannot open a window: " + SdlError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      samples_ = samples;
      break;
    }
    why = "cannot make an OpenGL ES 3.0 context: " + SdlError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    // With no samples asked for, the second round would only repeat this one.
    if (samples == 0) break;
  }
  if (!window_ || !context_) {
    // A constructor that throws gets no destructor call, so the video is stopped here. The loop
    // has already destroyed any window left without a context.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw eng::Error("window: " + why);
  }
  SDL_GL_MakeCurrent(window_, context_);
  // True only for a visible window whose driver accepted the swap interval.
  vsync_ = !hidden && SDL_GL_SetSwapInterval(1) == 0;
  if (hidden) SDL_GL_SetSwapInterval(0);
  SDL_StopTextInput();  // until a text input has the focus
  UpdateSize();
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Drawable pixels and window points differ on high-density displays: 1600 pixels across 800 points
// give a scale of 2. The sizes are at least 1, so later divisions by them hold.
void SdlWindow::UpdateSize() {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  drawW_ = std::max(1, pw);
  drawH_ = std::max(1, ph);
  scaleX_ = ww > 0 ? static_cast<float>(drawW_) / static_cast<float>(ww) : 1;
  scaleY_ = wh > 0 ? static_cast<float>(drawH_) / static_cast<float>(wh) : 1;
  // A finger-sized cell is counted in the window's points, not its pixels.
  setup::PointerGestures::SetPixelsPerPoint(scaleY_);
}

// Returns false for events the game has no use for. The pointer state in st changes only on an
// accepted press or release, so each PointerDown is followed by its own PointerUp before another
// can start.
bool SdlWindow::Translate(const SDL_Event& in, PointerState& st, float sx, float sy, int drawW, int drawH,
                          WindowEvent& out) {
  auto fromMouse = [&](int x, int y) {
    // Takes the middle of the point and flips y: with scales of 2 and a height of 1200, the mouse
    // at (10, 0) becomes (21, 1199).
    return eng::Vec2{(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(drawH) - (static_cast<float>(y) + 0.5f) * sy};
  };
  auto fromFinger = [&](float x, float y) {
    // SDL gives finger positions as shares of the window from 0 to 1, with y down, so no scale is
    // needed.
    return eng::Vec2{x * static_cast<float>(drawW), (1.0f - y) * static_cast<float>(drawH)};
  };
  out = WindowEvent{};
  switch (in.type) {
    case SDL_QUIT:
      out.kind = WindowEvent::Kind::Quit;
      return true;
    case SDL_WINDOWEVENT:
      switch (in.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.kind = WindowEvent::Kind::Resized;
          out.width = drawW;
          out.height = drawH;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          out.kind = WindowEvent::Kind::Exposed;
          return true;
        default:
          return false;
      }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (in.button.which == SDL_TOUCH_MOUSEID || in.button.button != SDL_BUTTON_LEFT || st.fingerDown) return false;
      bool down = in.type == SDL_MOUSEBUTTONDOWN;
      if (down == st.mouseDown) return false;  // a repeat: the pointer is already there
      st.mouseDown = down;
      out.kind = down ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp;
      out.position = fromMouse(in.button.x, in.button.y);
      return true;
    }
    case SDL_MOUSEMOTION:
      // Movement counts only while the button is held; hovering gives no event.
      if (in.motion.which == SDL_TOUCH_MOUSEID || !st.mouseDown) return false;
      out.kind = WindowEvent::Kind::PointerMove;
      out.position = fromMouse(in.motion.x, in.motion.y);
      return true;
    case SDL_FINGERDOWN:
      if (st.fingerDown || st.mouseDown) return false;  // a second finger is no pointer
      st.fingerDown = true;
      st.finger = in.tfinger.fingerId;
      out.kind = WindowEvent::Kind::PointerDown;
      out.position = fromFinger(in.tfinger.x, in.tfinger.y);
      return true;
    case SDL_FINGERUP:
      // Only the finger that made the press can end it; others may lift without effect.
      if (!st.fingerDown || in.tfinger.fingerId != st.finger) return false;
      st.fingerDown = false;
      out.kind = WindowEvent::Kind::PointerUp;
      out.position = fromFinger(in.tfinger.x, in.tfinger.y);
      return true;
    case SDL_FINGERMOTION:
      if (!st.fingerDown || in.tfinger.fingerId != st.finger) return false;
      out.kind = WindowEvent::Kind::PointerMove;
      out.position = fromFinger(in.tfinger.x, in.tfinger.y);
      return true;
    case SDL_MOUSEWHEEL: {
      if (in.wheel.which == SDL_TOUCH_MOUSEID) return false;
      float notches = in.wheel.preciseY;
      // A flipped wheel reports the opposite sign, so it is turned back to give one direction on
      // every system.
      if (in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // Purely sideways scrolling ends here.
      if (notches == 0) return false;
      out.kind = WindowEvent::Kind::Wheel;
      out.position = fromMouse(in.wheel.mouseX, in.wheel.mouseY);
      out.amount = notches;
      return true;
    }
    case SDL_MULTIGESTURE:
      // Its distance is a share of the screen's diagonal.
      if (in.mgesture.numFingers != 2 || in.mgesture.dDist == 0) return false;
      out.kind = WindowEvent::Kind::Pinch;
      out.position = fromFinger(in.mgesture.x, in.mgesture.y);
      // The amount is a factor around 1: a change of 0.1 gives 1.2 and -0.1 gives 0.8. The floor
      // of 0.5 keeps a sudden large pinch from reaching zero or below.
      out.amount = std::max(0.5f, 1 + 2 * in.mgesture.dDist);
      return true;
    case SDL_TEXTINPUT:
      out.kind = WindowEvent::Kind::Text;
      out.text = in.text.text;
      return true;
    case SDL_KEYDOWN:
      // Key repeats are not filtered out, so holding the key keeps deleting.
      if (in.key.keysym.sym == SDLK_BACKSPACE) {
        out.kind = WindowEvent::Kind::Backspace;
        return true;
      }
      if (in.key.keysym.sym == SDLK_RETURN || in.key.keysym.sym == SDLK_KP_ENTER) {
        out.kind = WindowEvent::Kind::Enter;
        return true;
      }
      if (in.key.keysym.sym == SDLK_ESCAPE || in.key.keysym.sym == SDLK_AC_BACK) {
        out.kind = WindowEvent::Kind::Back;
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool SdlWindow::PollEvent(WindowEvent& e) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    // Done before Translate, so that the Resized event and later positions use the new size.
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
    // Unwanted events are skipped within the loop, so false means that the queue is empty.
    if (Translate(ev, pointer_, scaleX_, scaleY_, drawW_, drawH_, e)) return true;
  }
  return false;
}

void SdlWindow::WaitEvent(double seconds) {
  // Rounded up, as 0.0004 s cut down to 0 ms would return at once and keep a waiting caller
  // spinning.
  int ms = static_cast<int>(std::ceil(seconds * 1000));
  // The null event leaves what arrived in the queue for PollEvent.
  if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

int SdlWindow::pointWidth() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int SdlWindow::pointHeight() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void SdlWindow::Present() { SDL_GL_SwapWindow(window_); }

double SdlWindow::Now() const {
  // Subtracting as integers first keeps the precision that large counter values would lose as
  // doubles.
  return static_cast<double>(SDL_GetPerformanceCounter() - startTicks_) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlWindow::SetTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

}  // namespace arrowcubes::platform
