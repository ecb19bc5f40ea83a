#ifdef __EMSCRIPTEN__

#include "app/platform/web/WebWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "app/setup/PointerGestures.h"
#include "engine/Error.h"

namespace arrowcubes::platform {

namespace {

WebWindow* Self(void* user) { return static_cast<WebWindow*>(user); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  WebWindow* w = Self(user);
  double now = w->Now();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    float x = static_cast<float>(t.clientX - w->cssLeft()), y = static_cast<float>(t.clientY - w->cssTop());
    std::optional<WindowEvent> out;
    const eng::Vec2 at = w->pointer().Drawable(x, y);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        out = w->pointer().TouchStart(t.identifier, x, y);
        w->fingers().Down(t.identifier, at);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        out = w->pointer().TouchMove(t.identifier, x, y);
        if (auto pinch = w->fingers().Move(t.identifier, at)) {
          WindowEvent p;
          p.kind = WindowEvent::Kind::Pinch;
          p.position = pinch->centre;
          p.amount = pinch->factor;
          w->Push(p);
        }
        break;
      default:  // end and cancel
        out = w->pointer().TouchEnd(t.identifier, x, y, now);
        w->fingers().Up(t.identifier);
        if (out) w->OnGesture();
        break;
    }
    if (out) w->Push(*out);
  }
  // Taken: no scrolling, zooming or made-up mouse events from this touch.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  WebWindow* w = Self(user);
  float x = static_cast<float>(e->clientX - w->cssLeft()), y = static_cast<float>(e->clientY - w->cssTop());
  std::optional<WindowEvent> out;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      out = w->pointer().MouseDown(e->button, x, y, w->Now());
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      out = w->pointer().MouseMove(x, y);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      out = w->pointer().MouseUp(e->button, x, y);
      if (out) w->OnGesture();
      break;
    default:
      break;
  }
  if (out) w->Push(*out);
  return out.has_value();
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
  WebWindow* w = Self(user);
  // Lines or pages come from some mice, pixels from touchpads: about a notch each.
  const double per = e->deltaMode == DOM_DELTA_PIXEL ? 100 : e->deltaMode == DOM_DELTA_LINE ? 3 : 1;
  const float notches = static_cast<float>(-e->deltaY / per);
  if (notches == 0) return EM_FALSE;
  WindowEvent out;
  out.kind = WindowEvent::Kind::Wheel;
  out.position = w->pointer().Drawable(static_cast<float>(e->mouse.clientX), static_cast<float>(e->mouse.clientY));
  out.amount = notches;
  w->Push(out);
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  WindowEvent out;
  std::string key = e->key;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    if (key == "Backspace")
      out.kind = WindowEvent::Kind::Backspace;
    else if (key == "Enter")
      out.kind = WindowEvent::Kind::Enter;
    else if (key == "Escape")
      out.kind = WindowEvent::Kind::Back;
    else
      return EM_FALSE;
  } else {
    // A printable key names itself in one character (of up to four UTF-8 bytes).
    if (key.empty() || key.size() > 4 || e->ctrlKey || e->metaKey) return EM_FALSE;
    if (key.size() > 1 && (static_cast<unsigned char>(key[0]) & 0x80) == 0) return EM_FALSE;
    out.kind = WindowEvent::Kind::Text;
    out.text = key;
  }
  Self(user)->Push(out);
  return EM_TRUE;
}

EM_BOOL OnResizeEvent(int, const EmscriptenUiEvent*, void* user) {
  Self(user)->OnResize();
  return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* user) {
  Self(user)->OnResize();
  return EM_FALSE;
}

EM_BOOL OnVisibilityEvent(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  Self(user)->OnVisibility(e->hidden != 0);
  return EM_FALSE;
}

}  // namespace

WebWindow::WebWindow(std::string canvasSelector) : canvas_(std::move(canvasSelector)) {
  start_ = emscripten_get_now();
  // The page makes this context while the module downloads (index.html, with
  // the same attributes); asked again, the canvas hands back that one.
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.alpha = EM_FALSE;
  a.depth = EM_TRUE;
  a.stencil = EM_FALSE;
  a.antialias = EM_TRUE;
  a.premultipliedAlpha = EM_FALSE;
  a.preserveDrawingBuffer = EM_FALSE;
  a.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  // The drawing needs none of WebGL 2's extensions; turning each on costs the start.
  a.enableExtensionsByDefault = EM_FALSE;
  context_ = emscripten_webgl_create_context(canvas_.c_str(), &a);
  if (context_ <= 0) throw eng::Error("window: this browser gives no WebGL 2 context");
  emscripten_webgl_make_context_current(context_);

  const char* c = canvas_.c_str();
  emscripten_set_touchstart_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(c, this, EM_TRUE, OnMouse);
  // Moves and releases outside the canvas still belong to a press in it.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback(c, this, EM_TRUE, OnWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keypress_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResizeEvent);
  emscripten_set_orientationchange_callback(this, EM_FALSE, OnOrientation);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityEvent);
  EmscriptenVisibilityChangeEvent v;
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden != 0;
  OnResize();
  events_.clear();  // the first size is the window's, not a change
}

WebWindow::~WebWindow() {
  emscripten_html5_remove_all_event_listeners();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebWindow::OnResize() {
  double cw = 0, ch = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &cw, &ch);
  double dpr = emscripten_get_device_pixel_ratio();
  cssX_ = EM_ASM_DOUBLE({ var c = document.querySelector(UTF8ToString($0)); return c ? c.getBoundingClientRect().left : 0; }, canvas_.c_str());
  cssY_ = EM_ASM_DOUBLE({ var c = document.querySelector(UTF8ToString($0)); return c ? c.getBoundingClientRect().top : 0; }, canvas_.c_str());
  cssW_ = std::max(1.0, cw);
  cssH_ = std::max(1.0, ch);
  int w = std::max(1, static_cast<int>(std::lround(cssW_ * dpr)));
  int h = std::max(1, static_cast<int>(std::lround(cssH_ * dpr)));
  pointer_.SetScale(static_cast<float>(w / cssW_), static_cast<float>(h / cssH_), h);
  setup::PointerGestures::SetPixelsPerPoint(static_cast<float>(dpr));
  if (w == drawW_ && h == drawH_) return;
  // The page sized the canvas already when it made the context: the same size
  // set again would have the browser make its drawing buffers anew.
  int nowW = 0, nowH = 0;
  if (emscripten_get_canvas_element_size(canvas_.c_str(), &nowW, &nowH) != EMSCRIPTEN_RESULT_SUCCESS || nowW != w ||
      nowH != h)
    emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
  drawW_ = w;
  drawH_ = h;
  WindowEvent e;
  e.kind = WindowEvent::Kind::Resized;
  e.width = w;
  e.height = h;
  events_.push_back(e);
  if (onWake) onWake();
}

void WebWindow::Push(const WindowEvent& e) {
  // Counted for the page, so a test can tell that one tap made one press.
  if (e.kind == WindowEvent::Kind::PointerDown)
    EM_ASM({ if (typeof arrowcubesWeb !== 'undefined') arrowcubesWeb.pointerDowns = (arrowcubesWeb.pointerDowns || 0) + 1; });
  const bool input = e.kind != WindowEvent::Kind::Resized && e.kind != WindowEvent::Kind::Exposed;
  (holdInput_ && input ? held_ : events_).push_back(e);
  if (onWake) onWake();
}

bool WebWindow::PollEvent(WindowEvent& e) {
  if (events_.empty()) return false;
  e = events_.front();
  events_.pop_front();
  return true;
}

void WebWindow::HoldInput(bool hold) {
  holdInput_ = hold;
  if (hold) return;
  for (const WindowEvent& e : held_) events_.push_back(e);
  held_.clear();
  if (!events_.empty() && onWake) onWake();
}

double WebWindow::Now() const { return ((frozenAt_ >= 0 ? frozenAt_ : emscripten_get_now()) - start_) / 1000.0; }

void WebWindow::Freeze(bool frozen) {
  if (frozen == (frozenAt_ >= 0)) return;
  if (frozen) {
    frozenAt_ = emscripten_get_now();
  } else {
    // The time stood still is taken out of the clock.
    start_ += emscripten_get_now() - frozenAt_;
    frozenAt_ = -1;
  }
}

void WebWindow::OnVisibility(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (onVisibility) onVisibility(hidden);
}

void WebWindow::OnGesture() {
  // Inside the browser's handler of the gesture, where a resume is allowed.
  if (onGesture) onGesture();
}

}  // namespace arrowcubes::platform

#endif  // __EMSCRIPTEN__
