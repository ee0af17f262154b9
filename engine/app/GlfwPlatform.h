#pragma once
// GlfwPlatform: the desktop window. An OpenGL ES 3.0 context (the GL renderer draws into it),
// the mouse's first button as the pointer (in framebuffer pixels, origin at the bottom left,
// y up, so high-DPI screens work in real pixels), and a frame limiter for the target frame rate:
// it sleeps most of the wait and spins the last moment, since sleeps overshoot.
//
// The window's focus is the app's focus; it counts as focused until the window system says it
// lost it (a hidden window never does). A minimised window is not shown; a window the system
// asks to repaint (uncovered, say) marks the frame to be drawn again. While the app waits for
// input, the window system's events end the wait.
//
// In the browser the same window sits on the page's canvas (WebGL 2). There the browser paces
// the frames, the canvas's drawing buffer follows the page's size times a pixel ratio that the
// drawn frames' pace sets (see PixelRatio), and the first touch drives the pointer, since the
// browser's GLFW ignores touches. The focus is the page's
// visibility (the browser's GLFW reports no focus), and the player's first press, tap or key
// is recorded, since the page may make sound only from then on.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/PixelRatio.h"
#include "engine/app/Platform.h"

struct GLFWwindow;

namespace Engine {

class GlfwPlatform final : public Platform {
public:
    struct Options {
        std::string title = "Siren Grid";
        int width = 540;  // in screen units; the framebuffer may have more pixels
        int height = 960;
        bool visible = true;
        int samples = 4;  // multisampling of the scene; 0 for none
        // Above 0, every frame counts as this long whatever the wall clock says (screenshots
        // of the game at exact points of its timeline); 0: frames are measured.
        double fixedFrameDelta = 0.0;
    };

    ~GlfwPlatform() override;
    GlfwPlatform(const GlfwPlatform&) = delete;
    GlfwPlatform& operator=(const GlfwPlatform&) = delete;

    double BeginFrame() override;
    void PollInput(Pointer& pointer) override;
    void Present() override;
    void EndFrame(const AppSettings& settings) override;
#ifndef __EMSCRIPTEN__
    void WaitForInput(double seconds) override;
#endif
    bool ShouldClose() const override;
    bool IsFocused() const override;
    bool IsShown() const override;
#ifdef __EMSCRIPTEN__
    bool HasUserGesture() const override { return userGesture; }
#endif
    Vec2i FramebufferSize() const override;
    std::unique_ptr<Renderer> CreateRenderer() override;

    GLFWwindow* Window() const { return window; }
    // The GL version and renderer the context reports, for logs.
    const std::string& ContextDescription() const { return contextDescription; }

private:
    friend std::unique_ptr<GlfwPlatform> TryCreateGlfwPlatform(const Options& options, std::string* whyNot);
    using Clock = std::chrono::steady_clock;
    struct ButtonEvent {
        bool down;
        Vec2 at;
    };

    GlfwPlatform() = default;
    Vec2 ToFramebuffer(double x, double y) const;
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
#ifndef __EMSCRIPTEN__
    static void OnFocus(GLFWwindow* window, int focused);
#endif
#ifdef __EMSCRIPTEN__
    struct TouchState {
        bool down = false;
        int id = -1;  // the touch that drives the pointer
        Vec2 at{0.0f, 0.0f};
    };
    void FollowCanvasSize();
    void ListenToTouches();
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    TouchState touch;
    bool userGesture = false;
    PixelRatio pixelRatio;
    bool presented = false;  // since the frame began
#endif

    GLFWwindow* window = nullptr;
    std::string contextDescription;
    std::vector<ButtonEvent> buttonEvents;
    Clock::time_point frameStart;
    bool firstFrame = true;
#ifndef __EMSCRIPTEN__
    int swapInterval = 0;
    bool focused = true;
#endif
    double fixedFrameDelta = 0.0;
    int samples = 0;  // the scene's, for the renderer
};

// Opens the window; null when there is no display or no OpenGL ES 3.0 context, with the
// reason in `whyNot` (and in the log).
std::unique_ptr<GlfwPlatform> TryCreateGlfwPlatform(const GlfwPlatform::Options& options = {},
                                                    std::string* whyNot = nullptr);

}  // namespace Engine
