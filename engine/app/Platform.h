#pragma once
// Platform: what the frame loop needs from a device: the length of the last frame, input and
// focus, a place to present the frame, and the app settings. The headless one drives every test; the
// window and browser ones live beside it.
#include <memory>

#include "engine/input/Pointer.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/Renderer.h"

namespace Engine {

struct AppSettings {
    int targetFrameRate = -1;  // -1: as fast as the device presents
    int vSyncCount = 1;
    bool multiTouchEnabled = true;
};

class Platform : public Framebuffer {
public:
    virtual ~Platform() = default;
    // Seconds since the previous frame began (the first frame: the nominal frame length).
    virtual double BeginFrame() = 0;
    virtual void PollInput(Pointer& pointer) = 0;
    virtual void Present() {}
    // Waits out the rest of the frame for the target frame rate, where the device needs that.
    virtual void EndFrame(const AppSettings& settings) {}
    // Sleeps until input comes or `seconds` have passed (the desktop loop, while nothing changes);
    // input that came is taken at the next poll.
    virtual void WaitForInput(double seconds) {}
    virtual bool ShouldClose() const { return false; }
    // Whether the player is with the app: its window has the focus, its page is shown. Read at
    // each input poll; the app silences its sound while this is false.
    virtual bool IsFocused() const { return true; }
    // Whether what the app draws can be seen at all: not while the window is minimised or the
    // page hidden. The app draws nothing then.
    virtual bool IsShown() const { return true; }
    // Whether the player has pressed, touched or typed in the app yet. The browser lets a page
    // start sound only after that; elsewhere it is always so.
    virtual bool HasUserGesture() const { return true; }
    virtual bool IsHeadless() const { return false; }
    // The renderer for this device's graphics (the null one where there is none).
    virtual std::unique_ptr<Renderer> CreateRenderer() = 0;
};

}  // namespace Engine
