/*
 * Walks a parsed JSON tree and turns its nodes into checked values. Field and Element hand out
 * child readers with a longer path, so a failure deep in a file still names its place. The codecs
 * test a node's kind before converting it, so a wrong kind ends as a DataError and not as an
 * exception of the JSON library. Readers only point into the tree, which must outlive them.
 */
#include "engine/assets/DataReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace Engine {

// Lists and objects are only named, to keep messages short; numbers fall to the default and appear
// as their JSON text.
std::string DataReader::Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case Json::value_t::string: return "the text " + value.dump();
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return value.dump();
    }
}

// The root has an empty path and adds no dot: "Levels" stays "Levels", while "Levels[2]" and
// "maxMoveCount" give "Levels[2].maxMoveCount".
std::string DataReader::ChildPath(std::string_view field) const {
    return path.empty() ? std::string(field) : path + "." + std::string(field);
}

bool DataReader::IsObject() const { return node->is_object(); }
bool DataReader::IsArray() const { return node->is_array(); }
bool DataReader::IsNull() const { return node->is_null(); }
// Zero for anything but a list, even an object with members; call ExpectArray first where an empty
// list and a wrong kind must differ.
size_t DataReader::Size() const { return node->is_array() ? node->size() : 0; }

// A field set to null counts as present, so Get with a fallback reads the null and does not use
// the fallback.
bool DataReader::Has(std::string_view field) const {
    return node->is_object() && node->find(std::string(field)) != node->end();
}

DataReader DataReader::Field(std::string_view field) const {
    ExpectObject();
    auto it = node->find(std::string(field));
    // Thrown directly because Fail would name this object's path, not that of the missing field.
    if (it == node->end()) throw DataError(file, ChildPath(field), "missing");
    return DataReader(*it, file, ChildPath(field), assets);
}

DataReader DataReader::Element(size_t index) const {
    ExpectArray();
    // Checked here because the JSON library's operator[] does not check the index on a const list.
    if (index >= node->size()) Fail("has no element " + std::to_string(index));
    return DataReader((*node)[index], file, path + "[" + std::to_string(index) + "]", assets);
}

void DataReader::ExpectObject() const {
    if (!node->is_object()) Fail("expected an object, got " + Describe(*node));
}

void DataReader::ExpectArray() const {
    if (!node->is_array()) Fail("expected a list, got " + Describe(*node));
}

std::string DataReader::MemberName() const {
    if (!node->is_string()) Fail("expected the name of a member, got " + Describe(*node));
    return node->get<std::string>();
}

// Stops at the first unknown field and names it by its full path.
void DataReader::OnlyFields(std::initializer_list<std::string_view> known) const {
    ExpectObject();
    for (auto it = node->begin(); it != node->end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            throw DataError(file, ChildPath(it.key()), "unknown field");
}

void DataReader::OnlyFields(const std::vector<std::string>& known) const {
    ExpectObject();
    for (auto it = node->begin(); it != node->end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            throw DataError(file, ChildPath(it.key()), "unknown field");
}

int DataCodec<int>::Read(const DataReader& r) {
    const Json& n = r.Node();
    // Unsigned first: a value above the signed range would wrap round to a negative one.
    if (n.is_number_unsigned()) {
        const auto value = n.get<uint64_t>();
        // For example, 3000000000 is above 2147483647 and fails here.
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            r.Fail("integer " + n.dump() + " is out of range");
        return static_cast<int>(value);
    }
    // Also true of unsigned values, but those have returned or failed above, so negative numbers
    // from a parsed file arrive here.
    if (n.is_number_integer()) {
        const auto value = n.get<int64_t>();
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            r.Fail("integer " + n.dump() + " is out of range");
        return static_cast<int>(value);
    }
    // A number written with a fraction is refused even when it is whole, as 2.0 is.
    r.Fail("expected an integer, got " + DataReader::Describe(n));
}

double DataCodec<double>::Read(const DataReader& r) {
    // Integers pass too, so 3 reads as 3.0.
    if (!r.Node().is_number()) r.Fail("expected a number, got " + DataReader::Describe(r.Node()));
    const double value = r.Node().get<double>();
    if (!std::isfinite(value)) r.Fail("expected a finite number");
    return value;
}

float DataCodec<float>::Read(const DataReader& r) {
    const double value = DataCodec<double>::Read(r);
    // Tested before the cast, as converting a double beyond float's range is undefined: 1e39
    // fails, the limit being about 3.4e38.
    if (std::fabs(value) > std::numeric_limits<float>::max()) r.Fail("number is out of range");
    return static_cast<float>(value);
}

bool DataCodec<bool>::Read(const DataReader& r) {
    if (!r.Node().is_boolean()) r.Fail("expected true or false, got " + DataReader::Describe(r.Node()));
    return r.Node().get<bool>();
}

std::string DataCodec<std::string>::Read(const DataReader& r) {
    if (!r.Node().is_string()) r.Fail("expected a text, got " + DataReader::Describe(r.Node()));
    return r.Node().get<std::string>();
}

namespace {

template <typename V, int N>
V ReadVector(const DataReader& r) {
    // The length must match exactly; a shorter list is not filled with zeros.
    if (!r.IsArray() || r.Size() != N) r.Fail("expected a list of " + std::to_string(N) + " numbers");
    V out{};
    // Reading through Element puts the index in the error path, such as "[1]", and the vector's
    // own component type picks the codec.
    for (int i = 0; i < N; ++i) out[i] = r.Element(static_cast<size_t>(i)).As<typename V::value_type>();
    return out;
}

}  // namespace

Vec2 DataCodec<Vec2>::Read(const DataReader& r) { return ReadVector<Vec2, 2>(r); }
Vec3 DataCodec<Vec3>::Read(const DataReader& r) { return ReadVector<Vec3, 3>(r); }
Vec4 DataCodec<Vec4>::Read(const DataReader& r) { return ReadVector<Vec4, 4>(r); }
Vec2i DataCodec<Vec2i>::Read(const DataReader& r) { return ReadVector<Vec2i, 2>(r); }

}  // namespace Engine
