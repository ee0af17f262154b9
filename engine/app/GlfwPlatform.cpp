#include "engine/app/GlfwPlatform.h"

#include <algorithm>
#include <cstring>
#include <thread>

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#endif

#include "engine/core/Log.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/VisualChanges.h"

namespace Engine {
namespace {

#ifdef __EMSCRIPTEN__
const char* const CANVAS = "#canvas";
#endif

std::string lastGlfwError;
int openWindows = 0;  // glfw is initialised while any window is open

void OnGlfwError(int code, const char* description) {
    lastGlfwError = description ? description : "error " + std::to_string(code);
}

// The caller tells the player (the desktop prints it, the page shows its own message); the log
// keeps it for developers.
void Fail(std::string* whyNot, const std::string& reason) {
    Log::Info("cannot open a window: " + reason);
    if (whyNot) *whyNot = reason;
}

GLFWwindow* OpenWindow(const GlfwPlatform::Options& options, int contextApi) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, contextApi);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
#ifndef __EMSCRIPTEN__
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    // A multisampled scene is drawn into the renderer's own framebuffer, with its depth, and
    // resolved onto the window's, which then needs neither.
    glfwWindowHint(GLFW_DEPTH_BITS, options.samples > 0 ? 0 : 24);
    glfwWindowHint(GLFW_SAMPLES, 0);
    return glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
}

}  // namespace

std::unique_ptr<GlfwPlatform> TryCreateGlfwPlatform(const GlfwPlatform::Options& options, std::string* whyNot) {
    glfwSetErrorCallback(OnGlfwError);
    lastGlfwError.clear();
    if (!glfwInit()) {
        Fail(whyNot, lastGlfwError.empty() ? "the windowing system did not start" : lastGlfwError);
        return nullptr;
    }
    // The native context first; EGL where the native one offers no OpenGL ES.
    GLFWwindow* window = OpenWindow(options, GLFW_NATIVE_CONTEXT_API);
#ifndef __EMSCRIPTEN__
    if (!window) window = OpenWindow(options, GLFW_EGL_CONTEXT_API);
#endif
    if (!window) {
        Fail(whyNot, "no OpenGL ES 3.0 context: " + lastGlfwError);
        if (openWindows == 0) glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!version || !std::strstr(version, "OpenGL ES 3")) {
        Fail(whyNot, std::string("the context is not OpenGL ES 3: ") + (version ? version : "no version"));
        glfwDestroyWindow(window);
        if (openWindows == 0) glfwTerminate();
        return nullptr;
    }
    ++openWindows;
    std::unique_ptr<GlfwPlatform> platform(new GlfwPlatform());
    platform->window = window;
    platform->fixedFrameDelta = options.fixedFrameDelta;
    platform->samples = options.samples;
    platform->contextDescription = std::string(version) + " | " + (renderer ? renderer : "");
    glfwSetWindowUserPointer(window, platform.get());
    glfwSetMouseButtonCallback(window, &GlfwPlatform::OnMouseButton);
#ifdef __EMSCRIPTEN__
    platform->ListenToTouches();
    platform->FollowCanvasSize();
    glfwSetKeyCallback(window, &GlfwPlatform::OnKey);
#else
    glfwSetWindowFocusCallback(window, &GlfwPlatform::OnFocus);
    glfwSetWindowRefreshCallback(window, [](GLFWwindow*) { VisualChanges::Mark(); });
    // The frame limiter paces the loop; a waiting swap would fight it.
    glfwSwapInterval(0);
#endif
    return platform;
}

GlfwPlatform::~GlfwPlatform() {
    glfwDestroyWindow(window);
    if (--openWindows == 0) glfwTerminate();
}

std::unique_ptr<Renderer> GlfwPlatform::CreateRenderer() {
    glfwMakeContextCurrent(window);
    return std::make_unique<GlRenderer>(samples);
}

double GlfwPlatform::BeginFrame() {
    const Clock::time_point now = Clock::now();
    const double seconds = firstFrame ? 1.0 / 60.0 : std::chrono::duration<double>(now - frameStart).count();
#ifdef __EMSCRIPTEN__
    // Only a drawn frame tells what drawing costs.
    if (presented && !firstFrame) pixelRatio.AddFrame(seconds, emscripten_get_device_pixel_ratio());
    presented = false;
    FollowCanvasSize();
#endif
    firstFrame = false;
    frameStart = now;
    return fixedFrameDelta > 0.0 ? fixedFrameDelta : seconds;
}

Vec2 GlfwPlatform::ToFramebuffer(double x, double y) const {
    int windowWidth = 0, windowHeight = 0, pixelsWide = 0, pixelsHigh = 0;
    glfwGetWindowSize(window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(window, &pixelsWide, &pixelsHigh);
    const double sx = windowWidth > 0 ? double(pixelsWide) / windowWidth : 1.0;
    const double sy = windowHeight > 0 ? double(pixelsHigh) / windowHeight : 1.0;
    return {float(x * sx), float(pixelsHigh - y * sy)};
}

void GlfwPlatform::OnMouseButton(GLFWwindow* window, int button, int action, int) {
    auto* self = static_cast<GlfwPlatform*>(glfwGetWindowUserPointer(window));
#ifdef __EMSCRIPTEN__
    if (action == GLFW_PRESS) self->userGesture = true;
#endif
    if (button != GLFW_MOUSE_BUTTON_1) return;
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    self->buttonEvents.push_back({action == GLFW_PRESS, self->ToFramebuffer(x, y)});
}

void GlfwPlatform::PollInput(Pointer& pointer) {
    glfwPollEvents();
    // Presses and releases in the order they came, so a quick click still shows both edges.
    for (const ButtonEvent& event : buttonEvents) event.down ? pointer.Down(event.at) : pointer.Up(event.at);
    buttonEvents.clear();
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
#ifdef __EMSCRIPTEN__
    // A touch holds the pointer until the mouse moves again.
    if (touch.id >= 0) {
        pointer.MoveTo(touch.at);
        return;
    }
#endif
    pointer.MoveTo(ToFramebuffer(x, y));
}

void GlfwPlatform::Present() {
    glfwSwapBuffers(window);
#ifdef __EMSCRIPTEN__
    presented = true;
#endif
}

void GlfwPlatform::EndFrame(const AppSettings& settings) {
#ifdef __EMSCRIPTEN__
    // The browser paces the frames to the display.
    static_cast<void>(settings);
#else
    if (settings.vSyncCount != swapInterval) {
        swapInterval = settings.vSyncCount;
        glfwSwapInterval(swapInterval);
    }
    if (settings.targetFrameRate <= 0) return;
    const Clock::time_point deadline =
        frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / settings.targetFrameRate));
    // Sleeping overshoots by a few tenths of a millisecond at most here; the rest is waited out
    // awake, which costs a core while it lasts.
    const auto spin = std::chrono::microseconds(500);
    if (Clock::now() + spin < deadline) std::this_thread::sleep_until(deadline - spin);
    while (Clock::now() < deadline) std::this_thread::yield();
#endif
}

bool GlfwPlatform::ShouldClose() const { return glfwWindowShouldClose(window) != 0; }

#ifdef __EMSCRIPTEN__
bool GlfwPlatform::IsFocused() const {
    EmscriptenVisibilityChangeEvent status{};
    if (emscripten_get_visibility_status(&status) != EMSCRIPTEN_RESULT_SUCCESS) return true;
    return !status.hidden;
}

bool GlfwPlatform::IsShown() const { return IsFocused(); }
#else
bool GlfwPlatform::IsFocused() const { return focused; }

bool GlfwPlatform::IsShown() const { return glfwGetWindowAttrib(window, GLFW_ICONIFIED) == GLFW_FALSE; }

void GlfwPlatform::WaitForInput(double seconds) {
    if (seconds > 0.0) glfwWaitEventsTimeout(seconds);
}

void GlfwPlatform::OnFocus(GLFWwindow* window, int focused) {
    static_cast<GlfwPlatform*>(glfwGetWindowUserPointer(window))->focused = focused == GLFW_TRUE;
}
#endif

Vec2i GlfwPlatform::FramebufferSize() const {
    Vec2i size{0, 0};
    glfwGetFramebufferSize(window, &size.x, &size.y);
    return size;
}

#ifdef __EMSCRIPTEN__

namespace {

// The browser's GLFW takes a window sized to the screen's size as a wish for full screen (with
// the pointer locked), which a page may only ask in a gesture: a console error at every frame
// where the canvas fills the screen exactly, and full screen at the first tap. This sizes the
// canvas as its windowed path does; GLFW follows the canvas's size from there.
EM_JS(void, SgSetCanvasSize, (int width, int height), { Browser.setCanvasSize(width, height); });

}  // namespace

// The canvas is laid out by the page; its drawing buffer gets the laid-out size times the pixel
// ratio, so the picture is sharp on high-density screens and the browser stretches it over the
// laid-out size. The UI lays out from the buffer's size, so it keeps its place on the page at any
// ratio. The browser's GLFW keeps its window size equal to the drawing buffer, so cursor positions
// are in those pixels as well, and touches are scaled to them.
void GlfwPlatform::FollowCanvasSize() {
    double cssWidth = 0.0, cssHeight = 0.0;
    if (emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const double ratio = pixelRatio.For(emscripten_get_device_pixel_ratio());
    const int width = std::max(1, int(std::lround(cssWidth * ratio)));
    const int height = std::max(1, int(std::lround(cssHeight * ratio)));
    int currentWidth = 0, currentHeight = 0;
    glfwGetWindowSize(window, &currentWidth, &currentHeight);
    if (width != currentWidth || height != currentHeight) SgSetCanvasSize(width, height);
}

namespace {

// A touch point in drawing-buffer pixels, y up.
Vec2 TouchToFramebuffer(const EmscriptenTouchPoint& point, Vec2i framebuffer) {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    const double sx = cssWidth > 0.0 ? framebuffer.x / cssWidth : 1.0;
    const double sy = cssHeight > 0.0 ? framebuffer.y / cssHeight : 1.0;
    return {float(point.targetX * sx), float(framebuffer.y - point.targetY * sy)};
}

const EmscriptenTouchPoint* FindChangedTouch(const EmscriptenTouchEvent& event, int id) {
    for (int i = 0; i < event.numTouches; ++i) {
        const EmscriptenTouchPoint& point = event.touches[i];
        if (point.isChanged && (id < 0 || point.identifier == id)) return &point;
    }
    return nullptr;
}

}  // namespace

// The first finger down drives the pointer until it lifts; other fingers are ignored. The
// handlers take the events, so the page neither scrolls nor zooms and no mouse events follow.
void GlfwPlatform::ListenToTouches() {
    auto onStart = [](int, const EmscriptenTouchEvent* event, void* user) -> EM_BOOL {
        auto* self = static_cast<GlfwPlatform*>(user);
        if (self->touch.down) return EM_TRUE;
        if (const EmscriptenTouchPoint* point = FindChangedTouch(*event, -1)) {
            self->touch = {true, int(point->identifier), TouchToFramebuffer(*point, self->FramebufferSize())};
            self->buttonEvents.push_back({true, self->touch.at});
        }
        return EM_TRUE;
    };
    auto onMove = [](int, const EmscriptenTouchEvent* event, void* user) -> EM_BOOL {
        auto* self = static_cast<GlfwPlatform*>(user);
        if (!self->touch.down) return EM_TRUE;
        if (const EmscriptenTouchPoint* point = FindChangedTouch(*event, self->touch.id))
            self->touch.at = TouchToFramebuffer(*point, self->FramebufferSize());
        return EM_TRUE;
    };
    auto onEnd = [](int eventType, const EmscriptenTouchEvent* event, void* user) -> EM_BOOL {
        auto* self = static_cast<GlfwPlatform*>(user);
        if (!self->touch.down) return EM_TRUE;
        if (const EmscriptenTouchPoint* point = FindChangedTouch(*event, self->touch.id)) {
            self->touch.at = TouchToFramebuffer(*point, self->FramebufferSize());
            self->touch.down = false;
            // The browser counts a tap as the player's gesture when it ends (not when it starts,
            // nor when it is cancelled).
            if (eventType == EMSCRIPTEN_EVENT_TOUCHEND) self->userGesture = true;
            self->buttonEvents.push_back({false, self->touch.at});
        }
        return EM_TRUE;
    };
    emscripten_set_touchstart_callback(CANVAS, this, EM_TRUE, onStart);
    emscripten_set_touchmove_callback(CANVAS, this, EM_TRUE, onMove);
    emscripten_set_touchend_callback(CANVAS, this, EM_TRUE, onEnd);
    emscripten_set_touchcancel_callback(CANVAS, this, EM_TRUE, onEnd);
    // A mouse that moves takes the pointer back from the last touch.
    glfwSetCursorPosCallback(window, [](GLFWwindow* window, double, double) {
        auto* self = static_cast<GlfwPlatform*>(glfwGetWindowUserPointer(window));
        if (!self->touch.down) self->touch.id = -1;
    });
}

// Escape is the one key the browser does not take as a gesture.
void GlfwPlatform::OnKey(GLFWwindow* window, int key, int, int action, int) {
    if (action == GLFW_PRESS && key != GLFW_KEY_ESCAPE)
        static_cast<GlfwPlatform*>(glfwGetWindowUserPointer(window))->userGesture = true;
}

#endif

}  // namespace Engine
