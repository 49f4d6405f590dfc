#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bc {

/// The player's settings (volume, haptics, ...) in `prefs.json` in the save store's folder, with
/// the same capped, defensive loading and crash-safe saving as the save roots. Loaded on first use
/// and again whenever the storage location changes (unsaved changes are dropped then).
class Preferences {
public:
    static bool HasKey(std::string_view key);
    /// Only a stored string reads as a string; anything else gives `fallback`.
    static std::string GetString(std::string_view key, std::string fallback = {});
    static void SetString(std::string_view key, std::string value);
    /// Range-checked like `SaveRoot::GetInt`: fractions round, out-of-range values clamp, others give `fallback`.
    static int32_t GetInt(std::string_view key, int32_t fallback = 0);
    static void SetInt(std::string_view key, int32_t value);
    /// Only a stored bool reads as a bool; anything else gives `fallback`.
    static bool GetBool(std::string_view key, bool fallback = false);
    static void SetBool(std::string_view key, bool value);
    /// As `GetInt`, without rounding; a value that is no number gives `fallback`.
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static void DeleteKey(std::string_view key);
    /// Writes `prefs.json`; false (after one warning line) when it could not be written.
    static bool Save();
};

}  // namespace bc
