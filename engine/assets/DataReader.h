#pragma once
// DataReader: typed, checked reading of one node of an authored JSON file. Every failure
// throws a DataError naming the file, the field path and the problem.
//   DataReader level(...);
//   int moves = level.Get<int>("maxMoveCount");           // required
//   auto space = level.Get<Vec2i>("minSpaceCount", {0, 0});  // optional with a default
//   level.OnlyFields({"levelName", ...});                 // catches misspelled field names
// Values are read through DataCodec<T>; enumerations are read by member name.
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The forward header only: a .cpp that looks into the nodes includes <nlohmann/json.hpp>.
#include <nlohmann/json_fwd.hpp>

#include "engine/assets/DataError.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Math.h"

namespace Engine {

class Assets;
using Json = nlohmann::json;

class DataReader {
public:
    DataReader(const Json& node, std::string file, std::string path = {}, Assets* assets = nullptr)
        : node(&node), file(std::move(file)), path(std::move(path)), assets(assets) {}

    const Json& Node() const { return *node; }
    const std::string& File() const { return file; }
    const std::string& Path() const { return path; }
    Assets* GetAssets() const { return assets; }

    bool IsObject() const;
    bool IsArray() const;
    bool IsNull() const;
    bool Has(std::string_view field) const;
    size_t Size() const;

    // The child node; a missing field is an error.
    DataReader Field(std::string_view field) const;
    DataReader Element(size_t index) const;

    template <typename T>
    T As() const;
    template <typename T>
    T Get(std::string_view field) const { return Field(field).As<T>(); }
    template <typename T>
    T Get(std::string_view field, T fallback) const {
        return Has(field) ? Field(field).As<T>() : fallback;
    }

    // Calls fn(DataReader&) for each element of the array field (required unless optional).
    template <typename F>
    void ForEach(std::string_view field, F&& fn, bool optional = false) const {
        if (optional && !Has(field)) return;
        const DataReader array = Field(field);
        array.ExpectArray();
        for (size_t i = 0; i < array.Size(); ++i) fn(array.Element(i));
    }

    void ExpectObject() const;
    void ExpectArray() const;
    // Every field of this object must be one of these.
    void OnlyFields(std::initializer_list<std::string_view> known) const;
    void OnlyFields(const std::vector<std::string>& known) const;

    // The text of a node that names an enumeration's member, out of line so that the codec of
    // every enumeration reads it without the whole JSON library.
    std::string MemberName() const;

    [[noreturn]] void Fail(const std::string& problem) const { throw DataError(file, path, problem); }

    static std::string Describe(const Json& value);

private:
    std::string ChildPath(std::string_view field) const;

    const Json* node;
    std::string file;
    std::string path;
    Assets* assets;
};

template <typename T, typename = void>
struct DataCodec;

template <>
struct DataCodec<int> {
    static int Read(const DataReader& r);
};
template <>
struct DataCodec<float> {
    static float Read(const DataReader& r);
};
template <>
struct DataCodec<double> {
    static double Read(const DataReader& r);
};
template <>
struct DataCodec<bool> {
    static bool Read(const DataReader& r);
};
template <>
struct DataCodec<std::string> {
    static std::string Read(const DataReader& r);
};
template <>
struct DataCodec<Vec2> {
    static Vec2 Read(const DataReader& r);
};
template <>
struct DataCodec<Vec3> {
    static Vec3 Read(const DataReader& r);
};
template <>
struct DataCodec<Vec4> {
    static Vec4 Read(const DataReader& r);
};
template <>
struct DataCodec<Vec2i> {
    static Vec2i Read(const DataReader& r);
};

template <typename E>
struct DataCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E Read(const DataReader& r) {
        const std::string name = r.MemberName();
        if (auto value = EnumFromName<E>(name)) return *value;
        std::string known;
        for (const auto& member : EnumMembers<E>()) known += (known.empty() ? "" : ", ") + std::string(member.name);
        r.Fail("unknown member \"" + name + "\" (expected one of: " + known + ")");
    }
};

template <typename T>
struct DataCodec<std::vector<T>> {
    static std::vector<T> Read(const DataReader& r) {
        r.ExpectArray();
        std::vector<T> out;
        out.reserve(r.Size());
        for (size_t i = 0; i < r.Size(); ++i) out.push_back(r.Element(i).As<T>());
        return out;
    }
};

template <typename T>
T DataReader::As() const {
    return DataCodec<T>::Read(*this);
}

}  // namespace Engine
