#include "platform/storage/Preferences.h"

#include "platform/storage/SaveStore.h"

#include <optional>

namespace bc {

namespace {
SaveRoot& Root() {
    static std::optional<SaveRoot> root;
    if (!root || root->Folder() != SaveStore::StorageLocation()) root = SaveStore::Open("prefs");
    return *root;
}
}  // namespace

bool Preferences::HasKey(std::string_view key) { return Root().HasKey(key); }

std::string Preferences::GetString(std::string_view key, std::string fallback) {
    return Root().GetString(key, std::move(fallback));
}

void Preferences::SetString(std::string_view key, std::string value) { Root().SetString(key, std::move(value)); }

int32_t Preferences::GetInt(std::string_view key, int32_t fallback) { return Root().GetInt(key, fallback); }

void Preferences::SetInt(std::string_view key, int32_t value) { Root().SetInt(key, value); }

void Preferences::DeleteKey(std::string_view key) { Root().Remove(key); }

bool Preferences::Save() { return Root().Commit(); }

}  // namespace bc
