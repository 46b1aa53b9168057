// Materials: a shared material is one look for every renderer naming it; a renderer's own copy
// is its alone; colour tweens reach whichever one they were given.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/Frame.h"

namespace hl::test {
namespace {

// Two trees sharing a bark material, as the scene loader would leave them.
struct Grove {
    Grove() : tweens(scene) {
        bark.color = {0.4f, 0.3f, 0.2f, 1};
        bark.mainTexture = "bark_winter";
        bark.SetAssetPath("materials/tree_1.json");
        for (const char* name : {"TreeA", "TreeB"}) {
            auto* r = scene.CreateObject(name)->AddComponent<SkinnedMesh>();
            r->SetSharedMaterial(&bark);
            trees.push_back(r);
        }
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }

    Material bark;  // declared first: outlives the renderers, as the asset database does
    Scene scene;
    TweenManager tweens;
    std::vector<SkinnedMesh*> trees;
};

TEST(Material, AChangeToTheSharedMaterialIsSeenByEveryRendererUsingIt) {
    Grove g;
    g.bark.SetMainTexture("bark_western");
    g.bark.SetColor({1, 0, 0, 1});
    for (SkinnedMesh* tree : g.trees) {
        EXPECT_EQ(tree->DrawMaterial(), &g.bark);
        EXPECT_EQ(tree->DrawMaterial()->mainTexture, "bark_western");
        EXPECT_EQ(tree->DrawMaterial()->color, (Color{1, 0, 0, 1}));
    }
}

TEST(Material, ARenderersOwnCopyIsNotShared) {
    Grove g;
    Material* own = g.trees[0]->OwnMaterial();
    EXPECT_EQ(g.trees[0]->OwnMaterial(), own);   // made once
    EXPECT_EQ(own->mainTexture, "bark_winter");  // starting from the shared look
    EXPECT_TRUE(own->AssetPath().empty());
    own->SetColor({0, 0, 1, 1});
    EXPECT_EQ(g.trees[0]->DrawMaterial()->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(g.trees[1]->DrawMaterial()->color, (Color{0.4f, 0.3f, 0.2f, 1}));
    EXPECT_EQ(g.bark.color, (Color{0.4f, 0.3f, 0.2f, 1}));
    // The shared one still changes the others, and no longer this one.
    g.bark.SetMainTexture("bark_grass");
    EXPECT_EQ(g.trees[0]->DrawMaterial()->mainTexture, "bark_winter");
    EXPECT_EQ(g.trees[1]->DrawMaterial()->mainTexture, "bark_grass");
    EXPECT_EQ(g.trees[0]->SharedMaterial(), &g.bark);

    g.trees[0]->SetSharedMaterial(&g.bark);  // taking a shared material again drops the copy
    EXPECT_FALSE(g.trees[0]->HasOwnMaterial());
    EXPECT_EQ(g.trees[0]->DrawMaterial()->mainTexture, "bark_grass");
}

TEST(Material, ColourTweensReachTheSharedMaterialOrStopWithTheRenderersCopy) {
    Grove g;
    MaterialColorTo(g.tweens, g.bark, {1, 1, 1, 0}, 0.5f);
    g.Steps(30);
    EXPECT_EQ(g.trees[1]->DrawMaterial()->color, (Color{1, 1, 1, 0}));

    Material* own = g.trees[0]->OwnMaterial();
    MaterialColorTo(g.tweens, *own, {0, 0, 0, 1}, 1.0f);
    g.Steps(5);
    g.scene.Destroy(&g.trees[0]->gameObject());  // frees the copy the tween writes into
    g.Steps(5);
    EXPECT_EQ(g.tweens.ActiveCount(), 0u);
}

TEST(Renderer, IsDrawnOnlyWhenVisibleEnabledAndActive) {
    Grove g;
    auto* r = g.trees[0];
    EXPECT_TRUE(r->IsDrawn());
    r->visible = false;
    EXPECT_FALSE(r->IsDrawn());
    r->visible = true;
    r->SetEnabled(false);
    EXPECT_FALSE(r->IsDrawn());
    r->SetEnabled(true);
    r->gameObject().SetActive(false);
    EXPECT_FALSE(r->IsDrawn());
}

TEST(Renderer, WithoutASharedMaterialTheOwnCopyIsPlainWhite) {
    Scene scene;
    auto* r = scene.CreateObject("Rock")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->DrawMaterial(), nullptr);
    EXPECT_EQ(r->OwnMaterial()->color, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(r->OwnMaterial()->mainTexture.empty());
}

}  // namespace
}  // namespace hl::test
