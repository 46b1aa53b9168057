/*
 * Ties the type SpriteSheet to the asset kind name "SpriteSheet".
 */
#include "engine/uidraw/UiDrawKinds.h"

#include "engine/uidraw/SpriteSheet.h"

namespace hl {

void RegisterUiDrawKinds(AssetKinds& assets) { assets.Register<SpriteSheet>("SpriteSheet"); }

}  // namespace hl
