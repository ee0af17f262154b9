#pragma once
// TemplateRef: a field that names an object template (a data file describing an object tree),
// such as a level's content or a car. Empty means none. Reading one checks that the template
// exists.
#include <string>

#include "engine/assets/DataReader.h"

namespace Engine {

struct TemplateRef {
    std::string name;

    bool IsSet() const { return !name.empty(); }
    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.name == b.name; }
};

template <>
struct DataCodec<TemplateRef> {
    static TemplateRef Read(const DataReader& r);
};

}  // namespace Engine
