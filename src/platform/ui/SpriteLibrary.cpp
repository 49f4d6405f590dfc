/*
 * Keeps masks by name in one map that registration fills and lookups read.
 */
#include "platform/ui/SpriteLibrary.h"

#include <unordered_map>

namespace bc::SpriteLibrary {

namespace {
// Built on first use, so registering during static initialisation works too.
std::unordered_map<std::string, SpriteMask>& Sprites() {
    static std::unordered_map<std::string, SpriteMask> sprites;
    return sprites;
}
}  // namespace

bool Register(const std::string& name, int size, std::vector<uint8_t> coverage) {
    // Size is checked first, as a negative one would turn huge in the cast.
    if (size <= 0 || coverage.size() != static_cast<size_t>(size) * static_cast<size_t>(size)) return false;
    SpriteMask& mask = Sprites()[name];
    mask.size = size;
    mask.coverage = std::move(coverage);
    ++mask.version;
    return true;
}

// The pointer survives later registrations; registering the same name again changes the mask it
// points to.
const SpriteMask* Find(const std::string& name) {
    const auto it = Sprites().find(name);
    return it == Sprites().end() ? nullptr : &it->second;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, mask] : Sprites()) names.push_back(name);
    return names;
}

}  // namespace bc::SpriteLibrary
