/*
 * Reads a template name from data; null gives an unset reference, and a set name is checked for
 * existence only when the reader carries assets.
 */
#include "engine/assets/TemplateRef.h"

#include "engine/assets/Assets.h"

namespace Engine {

TemplateRef DataCodec<TemplateRef>::Read(const DataReader& r) {
    if (r.IsNull()) return {};
    TemplateRef ref{r.As<std::string>()};
    if (ref.IsSet() && r.GetAssets() && !r.GetAssets()->Exists(ref.name))
        r.Fail("no template named \"" + ref.name + "\" (expected the file " + r.GetAssets()->DisplayName(ref.name) + ")");
    return ref;
}

}  // namespace Engine
