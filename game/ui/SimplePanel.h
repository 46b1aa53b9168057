/*
 * Gives panels a common base: creation registers the panel with UIController, and Show and Hide
 * then switch panelContainer rather than the component's own object. The small classes at the end
 * differ only in the default type they pass.
 */
#pragma once
// A panel that only shows and hides its container: intro, main menu and level result.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/IInterfacePanel.h"
#include "game/ui/UIController.h"

namespace hl::game {

class SimplePanel : public Component, public IInterfacePanel {
public:
    explicit SimplePanel(game::UIPanelType defaultType) : uiPanelType(defaultType) {}

    // The method name hides the enum of the same name inside the class, hence the game::
    // qualifier.
    game::UIPanelType UIPanelType() const override { return uiPanelType; }
    void Show() override {
        if (panelContainer) panelContainer->SetActive(true);
    }
    void Hide() override {
        if (panelContainer) panelContainer->SetActive(false);
    }
    void Init() override { UIController::RegisterPanel(this, *this); }
    // A subclass that overrides this must call Init itself, or this registration is lost.
    void OnCreated() override { Init(); }

    // A subclass with its own Fields hides this one and must call it to keep both entries.
    template <class V>
    void Fields(V& v) {
        v("uiPanelType", uiPanelType);
        v("panelContainer", panelContainer);
    }

    game::UIPanelType uiPanelType;
    Ref<GameObject> panelContainer;
};

class IntroPanelController : public SimplePanel {
public:
    IntroPanelController() : SimplePanel(game::UIPanelType::Intro) {}
};

class MainPanelController : public SimplePanel {
public:
    MainPanelController() : SimplePanel(game::UIPanelType::Main) {}
};

class ResultPanelController : public SimplePanel {
public:
    ResultPanelController() : SimplePanel(game::UIPanelType::LevelResult) {}
};

}  // namespace hl::game
