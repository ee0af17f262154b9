#pragma once
// SavePng: writes a bitmap to a PNG file (screenshots, atlases from the tools). Returns false,
// with a logged warning, when the file cannot be written.
#include <filesystem>

#include "engine/render/Bitmap.h"

namespace Engine {

bool SavePng(const std::filesystem::path& path, const Bitmap& bitmap);

}  // namespace Engine
