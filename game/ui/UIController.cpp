/*
 * Keeps one process-wide list of panels and walks it when either of two static events is raised,
 * so the code raising an event needs no controller pointer. Each entry pairs a raw panel pointer
 * with a weak watch on its owner's lifetime, and both handlers go through Get before touching the
 * panel. The handlers listen only between OnEnabled and OnDisabled.
 */
#include "game/ui/UIController.h"

namespace hl::game {

std::vector<UIController::RegisteredPanel>& UIController::InterfacePanels() {
    static std::vector<RegisteredPanel> panels;
    return panels;
}

void UIController::RegisterPanel(IInterfacePanel* panel, const Component& owner) {
    InterfacePanels().push_back({panel, owner.GetLifetime().Watch()});
}

void UIController::OnEnabled() {
    ShowUIPanelAloneAction.Subscribe<&UIController::ShowPanelAlone>(this);
    ShowUIPanelAlongAction.Subscribe<&UIController::ShowPanelAlong>(this);
}

void UIController::OnDisabled() {
    ShowUIPanelAloneAction.Unsubscribe<&UIController::ShowPanelAlone>(this);
    ShowUIPanelAlongAction.Unsubscribe<&UIController::ShowPanelAlong>(this);
}

void UIController::ShowPanelAlone(game::UIPanelType type) {
    // A copy: showing a panel may register another one.
    std::vector<RegisteredPanel> panels = InterfacePanels();
    for (const RegisteredPanel& entry : panels) {
        // Resolved at its turn rather than when the list is copied, because an earlier Show or
        // Hide in this loop may have destroyed the panel.
        IInterfacePanel* panel = entry.Get();
        if (!panel) continue;
        if (panel->UIPanelType() == type) panel->Show();
        else panel->Hide();
    }
}

void UIController::ShowPanelAlong(game::UIPanelType type) {
    std::vector<RegisteredPanel> panels = InterfacePanels();
    for (const RegisteredPanel& entry : panels) {
        IInterfacePanel* panel = entry.Get();
        if (panel && panel->UIPanelType() == type) {
            panel->Show();
            return;
        }
    }
}

}  // namespace hl::game
