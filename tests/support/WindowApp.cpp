/*
 * Opens a windowed app whose timing doesn't depend on the machine: a fixed frame step, and work
 * slices measured by counted units instead of real time. The platform is created first, because it
 * is the step that can fail, and is then moved into the app's config.
 */
#include "support/WindowApp.h"

#include "engine/app/GlfwPlatform.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"

namespace TestSupport {

std::unique_ptr<Engine::App> OpenWindowApp(const std::string& title, const std::filesystem::path& dataDir,
                                           const std::filesystem::path& userDir, std::string* whyNot,
                                           Engine::Vec2i size) {
    Engine::GlfwPlatform::Options options;
    options.title = title;
    options.width = size.x;
    options.height = size.y;
    options.samples = 0;
    options.fixedFrameDelta = 1.0 / 60.0;
    auto platform = Engine::TryCreateGlfwPlatform(options, whyNot);
    // Leaves before any app exists; the caller has to check for null and can skip its test with
    // the reason.
    if (!platform) return nullptr;
    Engine::AppConfig config;
    config.dataDir = dataDir;
    config.userDir = userDir;
    config.platform = std::move(platform);
    config.prefsBackend = std::make_unique<Engine::MemoryPrefsBackend>();
    auto app = std::make_unique<Engine::App>(std::move(config));
    // Its frames count as 1/60 s each; its slices of work are counted too, as in the headless app.
    app->GetClock().SetCountedSlices(Engine::Clock::COUNTED_UNITS_PER_MICROSECOND);
    return app;
}

}  // namespace TestSupport
