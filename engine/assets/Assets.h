#pragma once
// Assets: the authored data under the data folder, read by resource name ("Level Settings" is
// data/Level Settings.json) or by folder ("PoolObject/Datas/" lists the files in it, by name).
// Typed data assets are read once through T::Read(const DataReader&) and kept; a missing asset
// reads as null, a broken one throws a DataError that names the file.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/DataReader.h"

namespace Engine {

class Assets {
public:
    explicit Assets(std::filesystem::path dataDir);

    const std::filesystem::path& DataDir() const { return dataDir; }
    std::filesystem::path PathOf(const std::string& resourceName) const;
    bool Exists(const std::string& resourceName) const;
    // The resource names of the JSON files directly in a folder, sorted.
    std::vector<std::string> List(const std::string& folder) const;

    // The parsed file; null when it does not exist. Kept after the first read.
    std::shared_ptr<const Json> LoadJson(const std::string& resourceName);

    template <typename T>
    std::shared_ptr<const T> Load(const std::string& resourceName) {
        auto key = std::make_pair(std::type_index(typeid(T)), resourceName);
        if (auto it = typed.find(key); it != typed.end()) return std::static_pointer_cast<const T>(it->second);
        auto json = LoadJson(resourceName);
        if (!json) return nullptr;
        auto asset = std::make_shared<const T>(T::Read(DataReader(*json, DisplayName(resourceName), {}, this)));
        typed[key] = asset;
        return asset;
    }

    template <typename T>
    std::vector<std::shared_ptr<const T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<const T>> out;
        for (const auto& name : List(folder))
            if (auto asset = Load<T>(name)) out.push_back(std::move(asset));
        return out;
    }

    // How many files have been read from disk (for tests of caching).
    size_t FileReads() const { return fileReads; }
    // Tells one Assets from another, for caches that outlive an app.
    uint64_t Id() const { return id; }
    // The file as messages name it: its real path, the data folder's as given.
    std::string DisplayName(const std::string& resourceName) const;

private:
    std::filesystem::path dataDir;
    std::map<std::string, std::shared_ptr<const Json>> documents;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> typed;
    size_t fileReads = 0;
    uint64_t id;
};

}  // namespace Engine
