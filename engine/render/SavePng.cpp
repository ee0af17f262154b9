/*
 * Checks that the bitmap holds four bytes per pixel for its size, makes the parent folder, then
 * lets stb write the PNG; an unusable bitmap or a failed write is logged and returns false.
 */
#include "engine/render/SavePng.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FOPEN_WARNINGS
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace Engine {

bool SavePng(const std::filesystem::path& path, const Bitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.rgba.size() < size_t(bitmap.width) * size_t(bitmap.height) * 4) {
        Log::Warning("SavePng: nothing to write to " + path.string());
        return false;
    }
    if (path.has_parent_path()) {
        // A failure here shows up when the write itself fails.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    if (!stbi_write_png(path.string().c_str(), bitmap.width, bitmap.height, 4, bitmap.rgba.data(), bitmap.width * 4)) {
        Log::Warning("SavePng: cannot write " + path.string());
        return false;
    }
    return true;
}

}  // namespace Engine
