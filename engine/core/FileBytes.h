#pragma once
// FileBytes: a whole file read at once, in one read of its size. Reading a character at a time
// (through a stream's iterators, or by copying its buffer into another stream) is many times
// slower in the browser build, where the game reads hundreds of files as it starts.
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

// The file's bytes; nothing when it cannot be opened or read to its end.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);

}  // namespace Engine
