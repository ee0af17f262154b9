/*
 * Builds an app on a scripted platform and steps its clock by whole frames.
 */
#include "engine/app/HeadlessApp.h"

#include "engine/time/Clock.h"

namespace Engine {
namespace {

AppConfig MakeConfig(HeadlessApp::Options& options) {
    AppConfig config;
    config.dataDir = options.dataDir;
    config.userDir = options.userDir;
    config.platform = std::make_unique<HeadlessPlatform>(options.frameDelta);
    config.prefsBackend = std::move(options.prefsBackend);
    return config;
}

}  // namespace

// The downcast holds because MakeConfig always installs a HeadlessPlatform.
HeadlessApp::HeadlessApp(Options options)
    : App(MakeConfig(options)), headless(static_cast<HeadlessPlatform*>(&GetPlatform())) {
    // Work done in slices goes the same way on every machine.
    GetClock().SetCountedSlices(Clock::COUNTED_UNITS_PER_MICROSECOND);
}

void HeadlessApp::StepSeconds(double seconds) {
    // The epsilon absorbs rounding, so a sum landing just short of the target does not cost an
    // extra frame.
    const double end = GetClock().UnscaledTime() + seconds - Clock::EPSILON;
    while (GetClock().UnscaledTime() < end) Frame();
}

}  // namespace Engine
