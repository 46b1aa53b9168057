#pragma once
// Every tap shows that it landed. Installed as the scene's TapObserver while enabled, it hears
// each tap after the tap has acted and answers it:
//
//   a button, toggle or slider took it   the widget pops (grows by `popScale` and back over
//                                        `popSeconds`, about its centre); a widget carrying a
//                                        TapNote also sends its note rising from the tap point
//                                        and its burst into the world
//   a newcomer taken in                  (InjuredController::TakenInAction, by its body or its
//                                        panel) `takeInBurst` at its feet and `takeInNote`
//                                        rising from `takeInNoteHeight` above them
//   a grey widget swallowed it           the toast says why, in the words below, from the reason
//                                        the component that greyed it gives (DisabledReason);
//                                        `notYetText` when no component explains it; what it
//                                        lacks shakes where the screen shows it (the card's
//                                        counter of the missing resource)
//   a backdrop swallowed it (a panel,    a ripple grows and fades where the finger was
//   the top bar), or it went past the
//   interface, whether or not something
//   in the world heard it
//
// Ripples, notes and pops come from fixed pools made with the interface: a tap when all are busy
// takes the oldest. Nothing is allocated per tap, and every effect ends by itself.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/TapRouting.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/DisabledReason.h"
#include "game/ui/ToastView.h"

namespace hl::game {

class TechnologyStorage;

class TapFeedback : public Component, public TapObserver {
public:
    template <class V>
    void Fields(V& v) {
        v("technologyStorageSO", technologyStorageSO);
        v("toast", toast);
        v("ripples", ripples);
        v("notes", notes);
        v("popScale", popScale);
        v("popSeconds", popSeconds);
        v("rippleSeconds", rippleSeconds);
        v("rippleStartScale", rippleStartScale);
        v("noteSeconds", noteSeconds);
        v("noteRise", noteRise);
        v("beingBuiltText", beingBuiltText);
        v("buildFirstText", buildFirstText);
        v("raiseFirstText", raiseFirstText);
        v("needsResourceText", needsResourceText);
        v("notYetText", notYetText);
        v("resourceNames", resourceNames);
        v("takeInNote", takeInNote);
        v("takeInBurst", takeInBurst);
        v("takeInNoteHeight", takeInNoteHeight);
    }

    const TechnologyStorage* technologyStorageSO = nullptr;
    Ref<ToastView> toast;
    std::vector<Ref<RectTransform>> ripples;  // authored hidden, each with its Image
    std::vector<Ref<Text>> notes;             // authored hidden
    float popScale = 1.12f;
    float popSeconds = 0.16f;
    float rippleSeconds = 0.4f;
    float rippleStartScale = 0.3f;
    float noteSeconds = 1.2f;
    float noteRise = 140.0f;  // canvas units the note climbs over its life
    // {0} the technology's name in lower case, {1} a level.
    std::string beingBuiltText = "The {0} is being built";
    std::string buildFirstText = "Build a {0} first";
    std::string raiseFirstText = "Raise the {0} to level {1} first";
    // {0} how many, {1} the resource's name, {2} how many the warehouses can give.
    std::string needsResourceText = "Needs {0} {1}: {2} stored";
    std::string notYetText = "Not available yet";
    std::vector<std::string> resourceNames;  // by ResourceType, None first
    std::string takeInNote = "+1 survivor";
    ParticleType takeInBurst = ParticleType::Puff;
    float takeInNoteHeight = 3.2f;  // world units above the newcomer's feet, clear of its snowflake

    void TapLanded(const TapResult& tap) override;
    void TakenInReaction(Vec3 feet);

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    static constexpr std::size_t kPops = 4;

    struct Pop {
        Ref<RectTransform> rect;
        Vec3 baseScale{1, 1, 1};
        Vec2 basePosition{0, 0};
        float age = 0.0f;
        bool live = false;
    };
    struct Fading {  // a ripple or a note
        Vec2 start{0, 0};
        Color colour{1, 1, 1, 1};
        float age = 0.0f;
        bool live = false;
    };

    void PopWidget(GameObject& widget);
    void Ripple(Vec2 screenPoint);
    void RiseNote(Vec2 screenPoint, const std::string& text);
    void Answer(const TapResult& blocked);
    // The words for a reason, as the toast shows them, written into `out`.
    void ExplainInto(std::string& out, const DisabledReason& why) const;
    void EndPop(Pop& pop);
    void StepPops(float dt);
    void StepRipples(float dt);
    void StepNotes(float dt);
    std::string TechnologyName(TechnologyType type) const;
    const std::string& ResourceName(ResourceType type) const;

    std::array<Pop, kPops> pops_{};
    std::vector<Fading> rippleState_;
    std::vector<Fading> noteState_;
    std::size_t nextRipple_ = 0;
    std::size_t nextNote_ = 0;
    std::string line_;  // the toast's words, built in place
};

}  // namespace hl::game
