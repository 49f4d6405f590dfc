#include "persistence/SaveManager.h"

#include "hero/Player.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveStore.h"

namespace bc {

namespace {
constexpr const char* kPlayerRoot = "Player";
constexpr const char* kMoneyKey = "Money";
constexpr const char* kGemsKey = "Gems";
constexpr std::string_view kBuiltPrefix = "Built.";
}  // namespace

void SaveManager::Awake() {
    SaveStore::SetStorageLocation(PersistentDataPath());
    if (!SaveStore::StorageLocationExists()) return;
    LoadPlayer();
    // Loaded (or nothing there yet): from now on pausing and losing focus save too, so a phone
    // that kills the game in the background keeps what was earned.
    _isSavesLoaded = true;
    AllSavesAreLoaded.Invoke();
}

void SaveManager::LoadPlayer() {
    const SaveRoot root = SaveStore::Open(kPlayerRoot);
    // First launch: the hero keeps the start values set on him.
    if (!root.Exists()) return;
    const int32_t money = root.GetInt(kMoneyKey, 0);
    const int32_t gems = root.GetInt(kGemsKey, 0);
    for (const auto& [key, value] : root.GetValues())
        if (key.starts_with(kBuiltPrefix) && root.GetBool(key, false)) _builtSites.insert(key.substr(kBuiltPrefix.size()));
    Player& player = Player::Instance();
    player.SetGemCount(static_cast<float>(gems));
    player.SetMoneyCount(static_cast<float>(money));
}

void SaveManager::LoadPlayerLastSave() { LoadPlayer(); }

void SaveManager::SaveAll() {
    if (SaveStore::StorageLocationExists()) SavePlayer();
}

void SaveManager::SavePlayer() {
    SaveRoot root = SaveStore::Open(kPlayerRoot, _saveStoreSettings);
    const Player& player = Player::Instance();
    root.SetFloat(kMoneyKey, player.MoneyCount());
    root.SetFloat(kGemsKey, player.GemCount());
    for (const std::string& site : _builtSites) root.SetBool(std::string(kBuiltPrefix) + site, true);
    // A failed commit has logged its one line; play goes on with the values in memory.
    root.Commit();
}

void SaveManager::OnApplicationQuit() { SaveAll(); }

void SaveManager::OnApplicationPause(bool /*paused*/) {
    if (_isSavesLoaded) SaveAll();
}

void SaveManager::OnApplicationFocus(bool focused) {
    if (!focused && _isSavesLoaded) SaveAll();
}

}  // namespace bc
