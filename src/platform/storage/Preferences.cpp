/*
 * Forwards each call to one cached save root named "prefs", which does the type checks and
 * conversions. Setters and DeleteKey change values in memory; Save is what commits them to disk.
 */
#include "platform/storage/Preferences.h"

#include "platform/storage/SaveStore.h"

#include <optional>

namespace bc {

namespace {
SaveRoot& Root() {
    static std::optional<SaveRoot> root;
    // The folder is compared on each call, so a change of location is noticed without anyone
    // reporting it. Reopening replaces the object inside the optional, so use the returned
    // reference at once rather than keeping it.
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

bool Preferences::GetBool(std::string_view key, bool fallback) { return Root().GetBool(key, fallback); }

void Preferences::SetBool(std::string_view key, bool value) { Root().SetBool(key, value); }

float Preferences::GetFloat(std::string_view key, float fallback) { return Root().GetFloat(key, fallback); }

void Preferences::SetFloat(std::string_view key, float value) { Root().SetFloat(key, value); }

void Preferences::DeleteKey(std::string_view key) { Root().Remove(key); }

bool Preferences::Save() { return Root().Commit(); }

}  // namespace bc
