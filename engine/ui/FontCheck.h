#pragma once
// FontCheck: whether the bytes of a TrueType font are safe to hand to the TrueType reader. That
// reader trusts every offset and count in the file, so a damaged font would make it read outside
// the bytes, divide by zero or recurse without end. The check walks everything the reader looks at
// for the calls Font makes (line metrics, cmap lookups, horizontal metrics, glyph outlines with
// their components, GPOS or kern pair kerning) and refuses what would lead it astray. A font that
// passes may still draw badly; it cannot make the reader leave its bytes.
#include <span>
#include <string>

namespace Engine {

// Throws std::runtime_error "<name>: <what is wrong>" for the first problem found.
void CheckFont(std::span<const unsigned char> bytes, const std::string& name);

}  // namespace Engine
