#pragma once
// The render tests' app: a real window (under Xvfb in CI) with no multisampling, so edges are
// exact pixels, frames of exactly 1/60 s, so every screenshot shows the same moment, and the
// store in memory.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Math.h"

namespace TestSupport {

// Null, with the reason in `whyNot`, when no window can be opened. The window is 540 x 960
// unless another size is given.
std::unique_ptr<Engine::App> OpenWindowApp(const std::string& title, const std::filesystem::path& dataDir,
                                           const std::filesystem::path& userDir, std::string* whyNot,
                                           Engine::Vec2i size = {540, 960});

}  // namespace TestSupport
