#pragma once
// Material: how a surface looks, a colour and a main texture (by name; the renderer resolves it,
// empty for none). A material file is loaded once and shared by every renderer that names it, so
// changing the shared one recolours all of them at once; a renderer that needs a look of its own
// asks for an instance (Renderer::GetMaterial).
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace hl {

class Material : public DataAsset {
public:
    Color color{1, 1, 1, 1};
    std::string mainTexture;

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("mainTexture", mainTexture);
    }

    void SetColor(const Color& c) { color = c; }
    void SetMainTexture(std::string textureName) { mainTexture = std::move(textureName); }

    // Tweens bind to it: a shared material lives as long as its database, an instance as long as
    // the renderer that made it.
    const Lifetime& GetLifetime() const { return life_; }

private:
    Lifetime life_;
};

}  // namespace hl
