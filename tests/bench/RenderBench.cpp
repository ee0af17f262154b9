// The GL renderer's cost of one frame of play, in a real window (under Xvfb with Mesa when
// scripts/bench runs it): the shipped 6 x 10 board of level 23, seeded, with its gameplay UI.
//   render_cpu_us_board   CPU time of drawing the frame (scene and UI passes) on the calling
//                         thread, the present left out; with Mesa's software driver that
//                         includes the driver's vertex work and triangle setup, done on this
//                         thread (the setup of the triangles that face the camera is most of it)
//                         drawn as a frame of a moving scene is (the kept scene forgotten)
//   draw_calls_board      GL draw calls of that frame: the board stands still, so its renderers
//                         draw from the resting renderers' merged buffer
//   render_cpu_us_board_kept  the same frame when only the UI changed since the board came to
//                         rest: the kept scene is copied instead of drawn
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"
#include "core/GameBoot.h"
#include "core/PrefsBrain.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/GlRenderer.h"
#include "support/TestSupport.h"
#include "support/WindowApp.h"

namespace {

constexpr int BOARD_LEVEL_INDEX = 22;  // Level_23: 6 x 10, one area
constexpr int SETTLE_FRAMES = 150;     // the main menu gives way, the intro slide and entry are over

void RenderOneBoardFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (scripts/bench runs this under a virtual X server)");
        return;
    }
    TestSupport::TempFolder user("bench-render");
    std::string whyNot;
    auto app = TestSupport::OpenWindowApp("Siren Grid render bench", TestSupport::GameDataFolder(), user.Path(), &whyNot);
    if (!app) {
        state.SkipWithError(("cannot open a window: " + whyNot).c_str());
        return;
    }
    app->GetPrefs().SetInt(Quillmoor::Core::PrefsBrain::KEY_LEVELINDEX, BOARD_LEVEL_INDEX);
    app->GetPrefs().SetInt(Quillmoor::Core::PrefsBrain::KEY_LEVELNUM, BOARD_LEVEL_INDEX + 1);
    Engine::Random::Seed(1);
    Quillmoor::Core::BootGame(*app);
    for (int i = 0; i < SETTLE_FRAMES; ++i) app->Frame();

    auto& renderer = dynamic_cast<Engine::GlRenderer&>(app->GetRenderer());
    Engine::Platform& platform = app->GetPlatform();
    const bool kept = state.range(0) != 0;
    // The frame at rest that takes the scene to keep.
    if (kept) renderer.RenderFrame(app->GetScene(), app->GetUiDrawList(), platform.FramebufferSize());
    for (auto _ : state) {
        if (!kept) renderer.ForgetKeptScene();
        renderer.RenderFrame(app->GetScene(), app->GetUiDrawList(), platform.FramebufferSize());
        // The swap and the wait for the rasteriser are left out, so every frame starts on an
        // idle device.
        state.PauseTiming();
        platform.Present();
        glFinish();
        state.ResumeTiming();
    }
    if (kept != renderer.KeptSceneLastFrame()) {
        state.SkipWithError(kept ? "the board's scene was not kept" : "the board's scene was kept");
        return;
    }
    if (kept) {
        state.counters["render_cpu_us_board_kept us"] = Bench::MicrosecondsPerIteration();
        return;
    }
    state.counters["render_cpu_us_board us"] = Bench::MicrosecondsPerIteration();
    state.counters["draw_calls_board calls"] = renderer.Stats().drawCalls;
}

}  // namespace

BENCHMARK(RenderOneBoardFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
