#pragma once

#include "platform/core/Action.h"
#include "platform/core/Singleton.h"
#include "platform/storage/SaveStoreSettings.h"

#include <set>
#include <string>

namespace bc {

/// Keeps the hero's money and gems across restarts and scene reloads in the save root "Player":
/// read when the manager is created, written on quit, pause, focus loss and after a construction.
/// The same root keeps which construction sites are built, as "Built.<site name>" = true.
class SaveManager : public Singleton<SaveManager> {
public:
    /// Invoked once, when the manager is created and has read the save (also when there was
    /// nothing to read yet); a listener subscribing later checks `IsSavesLoaded()` instead.
    Action<> AllSavesAreLoaded;

    bool IsSavesLoaded() const { return _isSavesLoaded; }
    /// Writes the save when the storage folder exists; a failed write is logged and ignored.
    void SaveAll();

    /// Whether the save says the construction site `siteName` was built ("Built.<site name>").
    bool IsBuilt(const std::string& siteName) const { return _builtSites.contains(siteName); }
    /// Records a built site; the next `SaveAll` writes it along with the money.
    void MarkBuilt(const std::string& siteName) { _builtSites.insert(siteName); }

    void Awake() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    void LoadPlayer();
    void LoadPlayerLastSave();
    void SavePlayer();

    bool _isSavesLoaded = false;
    std::set<std::string> _builtSites;
    SaveStoreSettings _saveStoreSettings{SaveEncryption::None, SaveCompression::None};
};

}  // namespace bc
