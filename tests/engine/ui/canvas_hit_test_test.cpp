/*
 * Checks which object a tap at a screen point reaches, and the order in which canvases and their
 * items are drawn. Tests lay rectangles on the fixture's 1000 x 1000 canvas, tap through the
 * canvas or through the whole scene, and compare the names that the button listeners pushed into
 * one shared list. That list keeps order and repeats, so it shows who was clicked and when.
 * Rectangles are given relative to their parent, so a child's place on screen needs the parent's
 * corner added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSet.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hl {
namespace {

class CanvasHitTest : public testing::UiFixture {
protected:
    // A button with its usual raycast image, recording its clicks in `clicks`.
    Button* MakeButton(const std::string& name, ScreenRect r, GameObject* parent = nullptr) {
        GameObject* o = Box(name, r, parent);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        // The name is captured by value: the parameter is a reference that may be gone by the time
        // a tap runs the listener.
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    std::vector<std::string> clicks;
};

// First covers 100 to 300 on both axes and Second 150 to 350, so (200, 200) lies in both and (120,
// 120) in First alone.
TEST_F(CanvasHitTest, TheLaterSiblingIsOnTop) {
    MakeButton("First", {100, 100, 200, 200});
    MakeButton("Second", {150, 150, 200, 200});
    EXPECT_TRUE(canvas->Tap({200, 200}));  // the overlap
    EXPECT_TRUE(canvas->Tap({120, 120}));  // only the first
    EXPECT_EQ(clicks, (std::vector<std::string>{"Second", "First"}));
}

TEST_F(CanvasHitTest, AChildIsOverItsParentAndOverTheParentsEarlierSiblings) {
    Button* card = MakeButton("Card", {100, 100, 400, 400});
    MakeButton("Buy", {10, 10, 100, 50}, &card->gameObject());
    MakeButton("Over", {300, 300, 100, 100});  // a later sibling of the card, over its child too
    // Buy sits at 100 + 10 = 110 on both axes and reaches (210, 160), so this point is in Buy and
    // Card. (250, 250) is in Card only, and (350, 350) is in Card and Over.
    canvas->Tap({120, 120});
    canvas->Tap({250, 250});
    canvas->Tap({350, 350});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Buy", "Card", "Over"}));
}

TEST_F(CanvasHitTest, InactiveObjectsAndTheirChildrenAreNotThere) {
    MakeButton("Below", {0, 0, 500, 500});
    Button* hidden = MakeButton("Hidden", {0, 0, 500, 500});
    MakeButton("HiddenChild", {0, 0, 100, 100}, &hidden->gameObject());
    // Both the hidden button and its child were created after Below and would win the tap at (50,
    // 50) if active. The child's own active flag is never touched; it drops out through its
    // parent.
    hidden->gameObject().SetActive(false);
    canvas->Tap({50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below"}));

    canvas->gameObject().SetActive(false);
    EXPECT_FALSE(canvas->Tap({50, 50}));
}

TEST_F(CanvasHitTest, WhatCatchesATapAndWhatLetsItThrough) {
    // Each case lays one object over a "Below" button and reports whether Below still gets the tap
    // and whether the interface says it caught the tap at all.
    struct Case {
        const char* what;
        // The raycast and imageEnabled flags are read only when image is set, and interactable and
        // buttonEnabled only when button is set. Elsewhere in a row their values have no effect.
        bool image, raycast, imageEnabled, button, interactable, buttonEnabled;
        bool belowClicked;
    } cases[] = {
        {"bare raycast image blocks", true, true, true, false, false, false, false},
        {"image without raycast lets through", true, false, true, false, false, false, true},
        {"disabled image lets through", true, true, false, false, false, false, true},
        {"non-interactable button with its image swallows", true, true, true, true, false, true, false},
        {"non-interactable button without image lets through", false, false, false, true, false, true, true},
        {"disabled button without image lets through", false, false, false, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        Button* below = MakeButton("Below", {0, 0, 300, 300});
        GameObject* over = Box("Over", {0, 0, 300, 300});
        if (c.image) {
            auto* img = over->AddComponent<Image>();
            img->raycastTarget = c.raycast;
            img->SetEnabled(c.imageEnabled);
        }
        if (c.button) {
            auto* b = over->AddComponent<Button>();
            b->interactable = c.interactable;
            b->SetEnabled(c.buttonEnabled);
            // Recorded so that a click wrongly given to the upper button shows up as an extra
            // entry in the comparison.
            b->onClick.AddListener([this] { clicks.push_back("Over"); });
        }
        // True in each row, including those where nothing is clicked: a blocking object still
        // counts as having caught the tap.
        EXPECT_TRUE(canvas->Tap({10, 10}));
        EXPECT_EQ(clicks, c.belowClicked ? std::vector<std::string>{"Below"} : std::vector<std::string>{});
        // The scene outlives the loop, so both objects go at once and the next case starts with
        // only its own pair.
        scene.DestroyImmediate(&below->gameObject());
        scene.DestroyImmediate(over);
    }
}

TEST_F(CanvasHitTest, ATapOnAnIconOrLabelReachesTheButtonBeneath) {
    Button* button = MakeButton("Buy", {100, 100, 300, 100});
    GameObject* icon = Box("Icon", {0, 0, 50, 50}, &button->gameObject());
    icon->AddComponent<Image>();  // raycast target, no button of its own
    GameObject* label = Box("Label", {100, 0, 200, 100}, &button->gameObject());
    label->AddComponent<Text>()->text = "12/20";
    canvas->Tap({110, 110});
    canvas->Tap({250, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Buy", "Buy"}));
    // The hit test names the topmost object, here the icon at 100 to 150, while the click goes to
    // the button above it in the tree.
    EXPECT_EQ(canvas->HitTest({110, 110}).object, icon);
}

TEST_F(CanvasHitTest, NothingUnderTheTapIsReportedAsNotCaught) {
    MakeButton("Somewhere", {0, 0, 100, 100});
    EXPECT_FALSE(canvas->Tap({500, 500}));
    EXPECT_FALSE(canvas->HitTest({500, 500}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(CanvasHitTest, AWindowScaledToNothingCannotBeTapped) {
    MakeButton("Game", {0, 0, 1000, 1000});
    Button* save = MakeButton("Save", {400, 400, 200, 100});
    // Save is later than Game and would cover 400 to 600 by 400 to 500, so without the zero scale
    // it would take the tap at (500, 450).
    save->transform().SetLocalScale({0, 0, 0});
    canvas->Tap({500, 450});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Game"}));
}

TEST_F(CanvasHitTest, ContentScrolledOutOfItsViewportCannotBeTapped) {
    GameObject* viewport = Box("List", {0, 100, 400, 300});
    GameObject* content = Box("Content", {0, 0, 400, 1000}, viewport);
    viewport->AddComponent<ScrollView>()->content = content->GetComponent<RectTransform>();
    MakeButton("Card", {0, 350, 400, 100}, content);  // on screen at y 450..550, below the viewport

    // Inside the card's own rectangle but below the viewport, which ends at y 100 + 300 = 400.
    canvas->Tap({100, 500});
    EXPECT_TRUE(clicks.empty());
    // Written straight to the field, with no layout call before the next tap: 100 - 200 + 350 =
    // 250 is the card's new top.
    content->GetComponent<RectTransform>()->anchoredPosition.y = -200;  // card now at 250..350
    canvas->Tap({100, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Card"}));
}

TEST_F(CanvasHitTest, TapsFlipTogglesAndSetSlidersFromWhereTheyLand) {
    GameObject* t = Box("Music", {0, 0, 100, 100});
    auto* toggle = t->AddComponent<Toggle>();
    GameObject* s = Box("Volume", {200, 0, 400, 50});
    auto* slider = s->AddComponent<Slider>();
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    canvas->Tap({50, 50});
    EXPECT_FALSE(toggle->IsOn());
    canvas->Tap({300, 25});
    // The slider spans x 200 to 600, so 300 gives 100 / 400 = 0.25. The right edge itself is
    // outside the rectangle, hence a point just short of it, which gives almost 1.
    canvas->Tap({600 - 0.001f, 25});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_FLOAT_EQ(values[0], 0.25f);
    EXPECT_NEAR(values[1], 1.0f, 1e-5f);

    slider->interactable = false;  // no image: the tap now falls through to nothing
    EXPECT_FALSE(canvas->Tap({250, 25}));
    EXPECT_NEAR(slider->Value(), 1.0f, 1e-5f);
}

TEST_F(CanvasHitTest, TheCanvasWithTheHigherOrderIsTappedFirst) {
    GameObject* overlayObject = scene.CreateObject("Overlay");
    auto* overlay = overlayObject->AddComponent<Canvas>();
    overlay->SetScreenSize({1000, 1000});
    overlay->sortOrder = 1;
    MakeButton("Overlay", {0, 0, 100, 100}, overlayObject);
    // Created after the overlay, so creation order alone would put this panel on top at (50, 50).
    // At (150, 150) the overlay has nothing and the tap goes on to the lower canvas.
    MakeButton("Panel", {0, 0, 200, 200});

    EXPECT_TRUE(TapScreen(scene, {50, 50}));
    EXPECT_TRUE(TapScreen(scene, {150, 150}));
    EXPECT_FALSE(TapScreen(scene, {500, 500}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Overlay", "Panel"}));
    const auto order = CanvasesInDrawOrder(scene);
    ASSERT_EQ(order.size(), 2u);
    // Draw order runs from bottom to top, the reverse of the order in which canvases are offered a
    // tap.
    EXPECT_EQ(order[1], overlay);
}

TEST_F(CanvasHitTest, CanvasesComeByOrderThenByCreationAndHiddenOnesAreLeftOut) {
    // The fixture's canvas has order 0; these come after it in creation order.
    const int orders[] = {2, 0, -1, 2, 0, 1, -1, 2};
    std::vector<Canvas*> made;
    for (int i = 0; i < 8; ++i) {
        auto* c = scene.CreateObject("C" + std::to_string(i))->AddComponent<Canvas>();
        c->sortOrder = orders[i];
        made.push_back(c);
    }
    made[5]->gameObject().SetActive(false);
    made[7]->SetEnabled(false);
    // Ascending order, ties by creation: -1 gives 2 and 6, 0 gives the fixture's canvas, 1 and 4,
    // and 2 gives 0 and 3. Number 5 is missing for its inactive object, number 7 for its disabled
    // component.
    const std::vector<Canvas*> expected{made[2], made[6], canvas, made[1], made[4], made[0], made[3]};
    EXPECT_EQ(CanvasesInDrawOrder(scene), expected);
    std::vector<Canvas*> reused{made[5], made[5]};  // emptied first, then filled the same way
    CanvasesInDrawOrder(scene, reused);
    EXPECT_EQ(reused, expected);
}

TEST_F(CanvasHitTest, DrawListWalksTheTreeInDrawOrderWithClips) {
    GameObject* panel = Box("Panel", {0, 0, 500, 500});
    Box("Hidden", {0, 0, 10, 10}, panel)->SetActive(false);
    GameObject* list = Box("List", {0, 100, 200, 200}, panel);
    list->AddComponent<ScrollView>();
    GameObject* plain = scene.CreateObject("Plain", list);  // no rect: skipped, children kept
    Box("Card", {0, 0, 200, 50}, plain)->AddComponent<Text>()->text = "Hearth";
    Box("Bar", {0, 0, 100, 20});
    GameObject* nested = scene.CreateObject("Nested", panel);
    // A nested canvas ends the walk of the outer one: neither it nor InNested appears in the
    // expected names.
    nested->AddComponent<Canvas>();
    Box("InNested", {0, 0, 10, 10}, nested);

    std::vector<std::string> names;
    for (const UiDrawItem& item : canvas->DrawList()) {
        names.push_back(item.object->Name());
        if (item.object->Name() == "Card") {
            EXPECT_EQ(item.clip, (ScreenRect{0, 100, 200, 200}));
            ASSERT_NE(item.text, nullptr);
            EXPECT_EQ(item.text->text, "Hearth");
        } else {
            // List lands here too: a scroll view clips what is below it, not its own rectangle.
            EXPECT_EQ(item.clip, canvas->ScreenBounds());
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Panel", "List", "Card", "Bar"}));
}

}  // namespace
}  // namespace hl
