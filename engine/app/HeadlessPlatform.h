#pragma once
// HeadlessPlatform: frames of a fixed length and a scripted pointer. Each scripted pointer
// action takes effect at the poll of one frame, in order, so "press, move, release" spans three
// frames. Focus is scripted too: a change is seen at the next frame's poll, and so is whether the
// window is shown (minimised or not). A wait for input returns at once; the waits asked for are
// kept, in order, for tests of the loop.
#include <deque>
#include <vector>

#include "engine/app/Platform.h"

namespace Engine {

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(double frameDelta = 1.0 / 60.0) : frameDelta(frameDelta) {}

    double BeginFrame() override { return frameDelta; }
    void PollInput(Pointer& pointer) override;
    bool IsHeadless() const override { return true; }
    bool IsFocused() const override { return focused; }
    void SetFocused(bool value) { focused = value; }
    bool IsShown() const override { return shown; }
    void SetShown(bool value) { shown = value; }
    void WaitForInput(double seconds) override { waits.push_back(seconds); }
    const std::vector<double>& Waits() const { return waits; }
    Vec2i FramebufferSize() const override { return framebuffer; }
    std::unique_ptr<Renderer> CreateRenderer() override;
    void SetFramebufferSize(Vec2i size) { framebuffer = size; }

    void SetFrameDelta(double seconds) { frameDelta = seconds; }
    double FrameDelta() const { return frameDelta; }

    void Press(Vec2 at) { actions.push_back({Action::Press, at}); }
    void Move(Vec2 at) { actions.push_back({Action::Move, at}); }
    void Release(Vec2 at) { actions.push_back({Action::Release, at}); }
    bool HasPendingInput() const { return !actions.empty(); }

private:
    struct Action {
        enum Kind { Press, Move, Release } kind;
        Vec2 at;
    };
    double frameDelta;
    Vec2i framebuffer{540, 960};
    bool focused = true;
    bool shown = true;
    std::deque<Action> actions;
    std::vector<double> waits;
};

}  // namespace Engine
