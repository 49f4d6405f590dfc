#pragma once

#include "platform/core/Singleton.h"
#include "platform/math/Vector3.h"

namespace bc {

/// Switches what the player sees: the in-game interface, the lose window, the wardrobe window and
/// the fight vignette.
class CanvasesManager : public Singleton<CanvasesManager> {
public:
    /// What the scene builder wires; the windows are other roots of the scene.
    struct Config {
        GameObject* inGameUi = nullptr;
        GameObject* looseWindow = nullptr;
        GameObject* inventoryWindow = nullptr;
        /// The vignette's UI rectangle; its local scale when the scene starts is its resting size.
        Transform* vignetta = nullptr;
    };
    /// Called once by the scene builder, before the object wakes.
    void Configure(const Config& config);

    /// In-game interface active = not `state`; lose window active = `state`.
    void SetLooseWindowState(bool state);
    void SetInGameUIState(bool state);
    /// On: show the vignette and shrink it from 5 times its resting size to it over 3 s. Off: grow
    /// it to 5 times that size over 3 s, then hide it. A switch replaces one still running.
    void SetVignettaState(bool state);
    void SetInventoryWindowState(bool state);
    /// The wardrobe window, for a scene that builds it after the screens.
    void SetInventoryWindow(GameObject* window) { _inventoryWindow = window; }
    /// true opens the wardrobe: the chest shows, the hero is carried there behind a fade, the
    /// in-game interface and the vignette hide. false closes it and brings back what it hid.
    /// Ignored while a trip runs, and when the wardrobe already is as asked.
    void OpenInventoryUI(bool state);
    bool IsInventoryOpen() const { return _isInventoryOpen; }
    bool IsVignettaActive() const;

    void Start() override;

private:
    static void SetObjectActive(GameObject* go, bool state) {
        if (go) go->SetActive(state);
    }
    void RecordDefaultVignettaScale();

    GameObject* _inGameUi = nullptr;
    GameObject* _looseWindow = nullptr;
    GameObject* _inventoryWindow = nullptr;
    Transform* _vignetta = nullptr;
    Vector3 _defaultVignettaScale = Vector3::One();
    bool _isDefaultVignettaScaleRecorded = false;
    bool _isNeedToEnableVIgnettaAfterEnablingInventory = false;
    bool _isInventoryOpen = false;
};

}  // namespace bc
