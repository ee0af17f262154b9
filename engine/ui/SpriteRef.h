#pragma once
// SpriteRef: a sprite of the UI atlas named in data ("sprite": "Coin"). Read from a template it
// is checked against the atlas at once, so a misspelt name is an error naming the file and the
// field; an empty name means no sprite.
#include <string>

#include "engine/assets/ComponentRegistry.h"

namespace Engine {

struct SpriteRef {
    std::string name;
    bool IsNone() const { return name.empty(); }
};

template <>
struct FieldReader<SpriteRef> {
    static SpriteRef Read(const DataReader& r, const SpawnContext& context);
};

}  // namespace Engine
