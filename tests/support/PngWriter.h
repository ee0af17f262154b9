#pragma once
// Writes bitmaps as PNG files, for tests and tools that let a person look at what the UI draws.
#include <filesystem>

#include "engine/render/Bitmap.h"

namespace TestSupport {

// Returns whether the file was written.
bool WritePng(const std::filesystem::path& file, const Engine::Bitmap& bitmap);

}  // namespace TestSupport
