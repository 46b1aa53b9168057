/*
 * Ties each widget class to its kind name. Scene files refer to widgets by these strings, so
 * renaming one here means that scenes written with the old name no longer match a registered kind.
 */
#include "engine/ui/UiKinds.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hl {

void RegisterUiKinds(ComponentKinds& kinds) {
    kinds.Register<Canvas>("Canvas");
    kinds.Register<RectTransform>("RectTransform");
    kinds.Register<Image>("Image");
    kinds.Register<Text>("Text");
    kinds.Register<Button>("Button");
    kinds.Register<Toggle>("Toggle");
    kinds.Register<Slider>("Slider");
    kinds.Register<ScrollView>("ScrollView");
}

}  // namespace hl
