#include "engine/app/LogFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/time/DateTime.h"

namespace Engine {
namespace {

// "2025-06-01 14:03:07.120 [info] text\n", in the local time of the wall clock.
std::string FormatLine(LogLevel level, std::string_view text) {
    const DateTime now = DateTime::Now();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d [%s] ", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second(), now.Millisecond(), Log::LevelName(level));
    std::string line = stamp;
    line.reserve(line.size() + text.size() + 1);
    for (char c : text) {
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else line += c;
    }
    line += '\n';
    return line;
}

}  // namespace

LogFile::LogFile(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    path = folder / FILE_NAME;
    if (!Open("a")) {
        Log::Warning("Could not open the log file " + path.string() + " (" + std::strerror(errno) +
                     "); the log is not kept");
        return;
    }
    std::error_code error;
    const uintmax_t existing = std::filesystem::file_size(path, error);
    size = error ? 0 : existing;
    Log::Attach(*this);
}

LogFile::~LogFile() {
    Log::Detach(*this);
    if (file) std::fclose(file);
}

bool LogFile::Open(const char* mode) {
    file = std::fopen(path.c_str(), mode);
    size = 0;
    return file != nullptr;
}

void LogFile::Write(LogLevel level, std::string_view text) {
    if (!file) return;
    const std::string line = FormatLine(level, text);
    // An empty file takes any line, so a single line longer than the limit is still kept.
    if (size > 0 && size + line.size() > ROTATE_BYTES) {
        Rotate();
        if (!file) return;
    }
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0) {
        Fail("write to");
        return;
    }
    size += line.size();
}

void LogFile::Rotate() {
    std::fclose(file);
    file = nullptr;
    std::error_code error;
    std::filesystem::rename(path, path.parent_path() / OLD_FILE_NAME, error);
    // If the old file cannot be moved aside, it is started over instead: the log must not grow
    // without end.
    if (!Open(error ? "w" : "a")) Fail("reopen");
}

void LogFile::Fail(const char* what) {
    const std::string reason = std::strerror(errno);
    Log::Detach(*this);
    if (file) std::fclose(file);
    file = nullptr;
    Log::Warning("Could not " + std::string(what) + " the log file " + path.string() + " (" + reason +
                 "); the log is no longer kept");
}

}  // namespace Engine
