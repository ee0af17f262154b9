#include "engine/ui/SpriteRef.h"

#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

SpriteRef FieldReader<SpriteRef>::Read(const DataReader& r, const SpawnContext&) {
    if (r.IsNull()) return {};
    SpriteRef ref{r.As<std::string>()};
    if (ref.IsNone()) return ref;
    const UiAtlas& atlas = UiSystem::Current().Atlas();
    if (!atlas.FindSprite(ref.name)) {
        std::string known;
        for (const AtlasSprite& sprite : atlas.Sprites()) known += (known.empty() ? "" : ", ") + sprite.name;
        r.Fail("no sprite named \"" + ref.name + "\" (the atlas has: " + (known.empty() ? "none" : known) + ")");
    }
    return ref;
}

}  // namespace Engine
