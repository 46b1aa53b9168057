// --dump-ui: every visible widget, in draw order, with its rectangle in reference pixels, its text
// and its state; nothing hidden, nothing scrolled out of sight.
#include "app/UiDump.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hl::app {
namespace {

GameObject* Box(Scene& scene, const char* name, GameObject* parent, ScreenRect r) {
    GameObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
    return o;
}

TEST(UiDump, ListsWhatTheScreenShowsWithRectanglesTextAndState) {
    Scene scene;
    // A canvas of a higher order is drawn after the one below, though made first.
    GameObject* popup = scene.CreateObject("Popup");
    popup->AddComponent<Canvas>()->sortOrder = 2;
    Box(scene, "Title", popup, {0, 0, 1080, 100})->AddComponent<Text>()->text = "Camp";
    GameObject* ui = scene.CreateObject("UI");
    ui->AddComponent<Canvas>()->referenceResolution = {1080, 1920};
    GameObject* build = Box(scene, "Build", ui, {40, 1700, 200, 120});
    build->AddComponent<Image>()->sprite = "button_build";
    build->AddComponent<Button>();
    Box(scene, "Label", build, {0, 0, 200, 120})->AddComponent<Text>()->text = "Say \"hi\"";
    GameObject* sound = Box(scene, "Sound", ui, {300, 1700, 120, 120});
    sound->AddComponent<Toggle>()->SetIsOnWithoutNotify(false);
    sound->GetComponent<Toggle>()->interactable = false;
    GameObject* bar = Box(scene, "Bar", ui, {40, 100, 1000, 40});
    bar->AddComponent<Image>()->SetFillAmount(0.4f);
    bar->AddComponent<Slider>()->SetValueWithoutNotify(0.25f);
    GameObject* hidden = Box(scene, "Hidden", ui, {0, 0, 100, 100});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    Box(scene, "Layout", ui, {0, 0, 500, 500});  // no widget: nothing to show
    // A list window 300 tall over a longer content: rows below the window are out of sight, a row
    // across its edge shows only its visible part.
    GameObject* list = Box(scene, "List", ui, {500, 400, 400, 300});
    GameObject* content = Box(scene, "Content", list, {0, 0, 400, 900});
    list->AddComponent<ScrollView>()->content = content->GetComponent<RectTransform>();
    Box(scene, "Row1", content, {0, 250, 400, 100})->AddComponent<Image>();
    Box(scene, "Row2", content, {0, 600, 400, 100})->AddComponent<Image>();

    EXPECT_EQ(DumpUi(scene), (std::vector<std::string>{
                                 "UI/Build rect=(40,1700,200,120) image=button_build button interactable",
                                 "UI/Build/Label rect=(40,1700,200,120) text=\"Say \\\"hi\\\"\"",
                                 "UI/Sound rect=(300,1700,120,120) toggle off not interactable",
                                 "UI/Bar rect=(40,100,1000,40) image=plain fill=0.40 slider value=0.25 interactable",
                                 "UI/List rect=(500,400,400,300) scroll view",
                                 "UI/List/Content/Row1 rect=(500,650,400,50) image=plain",
                                 "Popup/Title rect=(0,0,1080,100) text=\"Camp\"",
                             }));
}

TEST(UiDump, RectanglesAreInReferencePixelsOnAnyScreen) {
    Scene scene;
    GameObject* ui = scene.CreateObject("UI");
    auto* canvas = ui->AddComponent<Canvas>();
    canvas->referenceResolution = {1080, 1920};
    canvas->SetScreenSize({540, 960});
    Box(scene, "Ok", ui, {100, 200, 300, 96})->AddComponent<Image>()->sprite = "ok";
    EXPECT_EQ(DumpUi(scene), (std::vector<std::string>{"UI/Ok rect=(100,200,300,96) image=ok"}));
}

}  // namespace
}  // namespace hl::app
