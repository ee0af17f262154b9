/*
 * Resolves sprite names against the UI atlas at two moments: reading a template fails at once on
 * an unknown name and lists the known ones, while SpriteLookup::Find only warns, returns null and
 * keeps its answer for the next call.
 */
#include "engine/ui/SpriteRef.h"

#include "engine/scene/Object.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

const AtlasSprite* SpriteLookup::Find(const SpriteRef& ref, const UiAtlas& atlas, const char* user,
                                      const Component& owner) {
    if (ref.IsNone()) return nullptr;
    // A failed search is remembered too: sprite stays null for the same atlas and name, so neither
    // the search nor the building of the warning text repeats.
    if (atlasSearched == &atlas && name == ref.name) return sprite;
    atlasSearched = &atlas;
    name = ref.name;
    sprite = atlas.FindSprite(name);
    if (!sprite)
        UiSystem::Current().WarnOnce(std::string(user) + " on '" + owner.GetObject().GetName() + "': no sprite named \"" +
                                     name + "\" in the UI atlas; it draws nothing");
    return sprite;
}

SpriteRef FieldReader<SpriteRef>::Read(const DataReader& r, const SpawnContext&) {
    if (r.IsNull()) return {};
    SpriteRef ref{r.As<std::string>()};
    if (ref.IsNone()) return ref;
    const UiAtlas& atlas = UiSystem::Current().Atlas();
    if (!atlas.HasSprite(ref.name)) {
        std::string known;
        for (const AtlasSprite& sprite : atlas.Sprites()) known += (known.empty() ? "" : ", ") + sprite.name;
        r.Fail("no sprite named \"" + ref.name + "\" (the atlas has: " + (known.empty() ? "none" : known) + ")");
    }
    return ref;
}

}  // namespace Engine
