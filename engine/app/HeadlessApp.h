#pragma once
// HeadlessApp: the app on the headless platform, stepped by hand. Tests, tools and benchmarks
// use it; its clock advances exactly one frame length per step, and its slices of work are
// counted, not timed (see WorkSlice).
#include "engine/app/App.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/prefs/Prefs.h"

namespace Engine {

class HeadlessApp : public App {
public:
    struct Options {
        std::filesystem::path dataDir;
        // Empty: nothing is written anywhere; the store and the analytics log are kept in memory.
        std::filesystem::path userDir;
        double frameDelta = 1.0 / 60.0;
        std::unique_ptr<PrefsBackend> prefsBackend;  // null: prefs.json in userDir, or in memory
    };
    explicit HeadlessApp(Options options);

    HeadlessPlatform& Headless() { return *headless; }
    // The window loses or regains focus (the page is hidden or shown): seen at the next frame.
    void SetFocused(bool value) { headless->SetFocused(value); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Steps whole frames until at least `seconds` of unscaled time have passed.
    void StepSeconds(double seconds);
    // Steps until the condition holds or `maxFrames` frames have run; returns whether it held.
    template <typename F>
    bool StepUntil(F&& condition, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }

private:
    HeadlessPlatform* headless;
};

}  // namespace Engine
