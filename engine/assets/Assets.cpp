#include "engine/assets/Assets.h"

#include <algorithm>
#include <atomic>

#include <nlohmann/json.hpp>

#include "engine/core/FileBytes.h"

namespace Engine {
namespace {
std::atomic<uint64_t> nextId{1};

// Deeper documents are refused as they are read: code that walks a document (copying it,
// building the objects a template nests) recurses once per level and would run out of stack.
// The game's own files stay well below it.
constexpr int MAX_DEPTH = 128;
}

Assets::Assets(std::filesystem::path dataDir) : dataDir(std::move(dataDir)), id(nextId++) {}

std::filesystem::path Assets::PathOf(const std::string& resourceName) const {
    return dataDir / (resourceName + ".json");
}

std::string Assets::DisplayName(const std::string& resourceName) const { return PathOf(resourceName).generic_string(); }

bool Assets::Exists(const std::string& resourceName) const {
    std::error_code error;
    return !resourceName.empty() && std::filesystem::is_regular_file(PathOf(resourceName), error);
}

std::vector<std::string> Assets::List(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code error;
    const auto dir = dataDir / folder;
    if (!std::filesystem::is_directory(dir, error)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::string base = folder;
        if (!base.empty() && base.back() != '/') base += '/';
        names.push_back(base + entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<const Json> Assets::LoadJson(const std::string& resourceName) {
    if (auto it = documents.find(resourceName); it != documents.end()) return it->second;
    if (!Exists(resourceName)) return nullptr;
    const std::optional<std::string> text = ReadFileBytes(PathOf(resourceName));
    ++fileReads;
    if (!text) throw DataError(DisplayName(resourceName), "", "cannot be read");
    Json parsed;
    const auto limitDepth = [&](int depth, Json::parse_event_t, Json&) {
        if (depth > MAX_DEPTH)
            throw DataError(DisplayName(resourceName), "", "nests deeper than " + std::to_string(MAX_DEPTH) + " levels");
        return true;
    };
    try {
        parsed = Json::parse(*text, limitDepth);
    } catch (const Json::exception& error) {
        // Bad syntax, and also a number beyond the range of a double ("1e999").
        throw DataError(DisplayName(resourceName), "", std::string("is not valid JSON (") + error.what() + ")");
    }
    auto document = std::make_shared<const Json>(std::move(parsed));
    documents[resourceName] = document;
    return document;
}

}  // namespace Engine
