#pragma once
// LogFile: the whole log, every level, kept in game.log of the player's folder, so that what a
// player's game said can be read after it ran. One line per message: local time, level, the
// plain text (line breaks written as \n). Each line is flushed as it is written, so a crash loses
// none. Past ROTATE_BYTES the file becomes game.log.1, replacing the one before, and a new
// game.log starts: at most two files, about 2 MB.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "engine/core/Log.h"

namespace Engine {

class LogFile final : public LogSink {
public:
    static constexpr const char* FILE_NAME = "game.log";
    static constexpr const char* OLD_FILE_NAME = "game.log.1";
    static constexpr uintmax_t ROTATE_BYTES = 1024 * 1024;

    // Appends to folder/game.log and attaches to the log for as long as it lives. An empty folder
    // (a run that writes nothing) keeps no file; one that cannot be opened is reported as a
    // warning, and the game goes on without it.
    explicit LogFile(const std::filesystem::path& folder);
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool IsOpen() const { return file != nullptr; }

    void Write(LogLevel level, std::string_view text) override;

private:
    bool Open(const char* mode);
    void Rotate();
    // Stops writing and says why (detached first: the warning must not come back here).
    void Fail(const char* what);

    std::filesystem::path path;
    std::FILE* file = nullptr;
    uintmax_t size = 0;
};

}  // namespace Engine
