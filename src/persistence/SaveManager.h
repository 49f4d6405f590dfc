#pragma once

#include "platform/core/Action.h"
#include "platform/core/Singleton.h"
#include "platform/storage/SaveStoreSettings.h"

namespace bc {

/// Keeps the hero's money and gems across restarts and scene reloads in the save root "Player":
/// read when the manager is created, written on quit, pause, focus loss and after a construction.
class SaveManager : public Singleton<SaveManager> {
public:
    /// Invoked once, when the manager is created and has read the save (also when there was
    /// nothing to read yet); a listener subscribing later checks `IsSavesLoaded()` instead.
    Action<> AllSavesAreLoaded;

    bool IsSavesLoaded() const { return _isSavesLoaded; }
    /// Writes the save when the storage folder exists; a failed write is logged and ignored.
    void SaveAll();

    void Awake() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    void LoadPlayer();
    void LoadPlayerLastSave();
    void SavePlayer();

    bool _isSavesLoaded = false;
    SaveStoreSettings _saveStoreSettings{SaveEncryption::None, SaveCompression::None};
};

}  // namespace bc
