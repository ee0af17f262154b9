#include "support/PngWriter.h"

// The image writer lives here, static, so no other part of the build can clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace TestSupport {

bool WritePng(const std::filesystem::path& file, const Engine::Bitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return false;
    return stbi_write_png(file.string().c_str(), bitmap.width, bitmap.height, 4, bitmap.rgba.data(), bitmap.width * 4) != 0;
}

}  // namespace TestSupport
