#pragma once
// SpriteRef: a sprite of the UI atlas named in data ("sprite": "Coin"). Read from a template it
// is checked against the atlas at once, so a misspelt name is an error naming the file and the
// field; an empty name means no sprite. SpriteLookup finds a ref's sprite in the atlas each frame
// without searching again while neither changes.
#include <string>

#include "engine/assets/ComponentRegistry.h"

namespace Engine {

struct SpriteRef {
    std::string name;
    bool IsNone() const { return name.empty(); }
    friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

struct AtlasSprite;
class Component;
class UiAtlas;

class SpriteLookup {
public:
    // The sprite `ref` names in `atlas`; null for no sprite, or for a name the atlas lacks, which
    // is warned about once, naming the component `user` and its object.
    const AtlasSprite* Find(const SpriteRef& ref, const UiAtlas& atlas, const char* user, const Component& owner);

private:
    std::string name;
    const AtlasSprite* sprite = nullptr;
    const UiAtlas* atlasSearched = nullptr;
};

template <>
struct FieldReader<SpriteRef> {
    static SpriteRef Read(const DataReader& r, const SpawnContext& context);
};

}  // namespace Engine
