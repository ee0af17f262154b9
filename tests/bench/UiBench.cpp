// The UI's CPU cost per frame: laying out and building the draw list of a screen of 200 mixed
// elements (images, sliced panels, fill bars, texts with coin tags and outlines, buttons), with
// one money text changing every frame as a counter does. Prints the figure and the draw calls.
// Also one whole frame of a canvas with 30 coin particles in flight (their flight and quads).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.h"
#include "engine/app/HeadlessApp.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParticles.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace Engine;

RectTransform* Box(Scene& scene, Object* parent, Vec2 at, Vec2 size) {
    auto* rect = scene.CreateObject("Element", parent)->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return rect;
}

// A headless app on the game's data with its store in memory.
HeadlessApp::Options AppOptions() {
    HeadlessApp::Options options;
    options.dataDir = SG_DATA_DIR;
    options.userDir = std::filesystem::temp_directory_path() / "siren-grid-bench";
    options.prefsBackend = std::make_unique<MemoryPrefsBackend>();
    return options;
}

void UiFrame(benchmark::State& state) {
    HeadlessApp app(AppOptions());
    Scene& scene = app.GetScene();
    Object* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    const int count = static_cast<int>(state.range(0));
    const char* sprites[] = {"", "Coin", "Star", "Finger", "AmbulanceSiren"};
    Text* counter = nullptr;
    for (int i = 0; i < count; ++i) {
        const Vec2 at(static_cast<float>(i % 10) * 100 - 450, static_cast<float>(i / 10) * 90 - 900);
        RectTransform* rect = Box(scene, canvas, at, {90, 80});
        Object& object = rect->GetObject();
        switch (i % 5) {
            case 0: object.AddComponent<Image>()->SetSprite(sprites[(i / 5) % 5]); break;
            case 1: {
                auto* panel = object.AddComponent<Image>();
                panel->SetSprite("Panel");
                panel->type = ImageType::Sliced;
                break;
            }
            case 2: {
                auto* bar = object.AddComponent<Image>();
                bar->type = ImageType::Filled;
                bar->fillMethod = i % 2 ? FillMethod::Radial360 : FillMethod::Horizontal;
                bar->fillAmount = 0.6f;
                break;
            }
            case 3: {
                auto* text = object.AddComponent<Text>();
                text->text = "<sprite name=\"Coin\"> " + std::to_string(i * 37);
                text->fontSize = 30;
                text->outlineWidth = 2;
                if (!counter) counter = text;
                break;
            }
            default: {
                auto* face = object.AddComponent<Image>();
                face->SetSprite("Button");
                face->type = ImageType::Sliced;
                object.AddComponent<Button>();
                break;
            }
        }
    }
    app.Step(2);  // atlas built, texts laid out once
    UiSystem& ui = app.GetUi();
    UiDrawList list;
    const Vec2i framebuffer = app.GetPlatform().FramebufferSize();
    int money = 0;
    for (auto _ : state) {
        counter->text = "<sprite name=\"Coin\"> " + std::to_string(++money);
        ui.BuildDrawList(list, framebuffer);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["ui_frame_cpu_us_elements_" + std::to_string(count) + " us"] =
        Bench::MicrosecondsPerIteration();
    state.counters["ui_draw_calls_elements_" + std::to_string(count)] =
        benchmark::Counter(static_cast<double>(list.commands.size()));
}

void UiFrameCoins(benchmark::State& state) {
    HeadlessApp app(AppOptions());
    Scene& scene = app.GetScene();
    Object* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    RectTransform* target = Box(scene, canvas, {350, 850}, {80, 80});
    auto* effect = Box(scene, canvas, {-200, -400}, {80, 80})->GetObject().AddComponent<UiParticles>();
    const int count = static_cast<int>(state.range(0));
    effect->sprite.name = "Coin";
    effect->target = target;
    effect->particleCount = count;
    effect->duration = 1.0f;
    effect->emitInterval = 0.0f;
    app.Step(2);  // atlas built
    effect->Play();
    for (auto _ : state) {
        // A new burst as the old one lands, about once a second of frames: always `count` flying.
        if (effect->ParticlesInFlight() == 0) effect->Play();
        app.Step();
        benchmark::DoNotOptimize(app.GetUiDrawList().vertices.data());
    }
    state.counters["ui_frame_coins_" + std::to_string(count) + " us"] = Bench::MicrosecondsPerIteration();
}

}  // namespace

BENCHMARK(UiFrame)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(UiFrameCoins)->Arg(30)->Unit(benchmark::kMicrosecond);
