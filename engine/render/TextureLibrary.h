#pragma once
// TextureLibrary: the procedural textures of data/textures/textures.json by name, and their pixels.
// Load it after the asset database and keep it for the run; Generate makes a texture's image on
// request (the renderer uploads each once and keeps it).
//
// Generation is deterministic: the same definition gives the same bytes on every machine and run
// (integer hashing for the noise, no clock, no global random source). Every image tiles: the
// noise, the planks and the stripes repeat exactly across its edges.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/TextureData.h"

namespace hl {

// RGBA8, `size` x `size`, rows in rising v (row 0 is v = 0, the first row OpenGL takes), pixels in
// rising u within a row.
struct TextureImage {
    int size = 0;
    std::vector<std::uint8_t> rgba;  // size * size * 4 bytes
    TextureMapping mapping = TextureMapping::World;
    float worldScale = 4.0f;

    // One pixel's channel (0 r, 1 g, 2 b, 3 a).
    std::uint8_t At(int u, int v, int channel) const {
        return rgba[(static_cast<std::size_t>(v) * static_cast<std::size_t>(size) + static_cast<std::size_t>(u)) * 4 +
                    static_cast<std::size_t>(channel)];
    }
};

// The image of one definition (which must have passed the reading checks).
TextureImage GenerateTexture(const TextureDefinition& definition);

class TextureLibrary {
public:
    // Loads the texture file (relative to the data folder). Throws LoadError for a bad file, and for
    // a name a second texture takes again (at that name, saying where it was first).
    static TextureLibrary Load(AssetDatabase& database, const std::string& file = "textures/textures.json");

    // The definition by name, or null.
    const TextureDefinition* Find(std::string_view name) const;
    // The texture's image; an empty one (size 0) for an unknown name.
    TextureImage Generate(std::string_view name) const;
    // Every name, sorted.
    std::vector<std::string> Names() const;

private:
    std::vector<TextureDefinition> definitions_;
    std::map<std::string, std::size_t, std::less<>> byName_;  // into definitions_
};

}  // namespace hl
