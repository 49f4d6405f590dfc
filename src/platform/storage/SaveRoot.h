#pragma once

#include "platform/storage/SaveStoreSettings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace bc {

/// A value the store keeps without interpreting it (an array or object put in the file by hand or by
/// a later version); it is written back exactly as it was read.
struct SaveRawJson {
    std::string text;
    bool operator==(const SaveRawJson&) const = default;
};

/// One stored value. `std::monostate` is JSON null (also what a NaN becomes).
using SaveValue = std::variant<std::monostate, bool, int64_t, double, std::string, SaveRawJson>;

/// A named root of the save store: named typed values, loaded from and committed to
/// `<folder>/<name>.json`. Reads never fail: a missing value or one of the wrong type gives the
/// fallback. Obtained from `SaveStore::Open`.
class SaveRoot {
public:
    using Values = std::map<std::string, SaveValue, std::less<>>;
    /// Deepest nesting of arrays and objects a root file may have [Limit: 64]; real saves are flat.
    static constexpr int kMaxDepth = 64;

    /// An empty root that will commit to `<folder>/<name>.json`.
    SaveRoot(std::string name, std::string folder, SaveStoreSettings settings = {});

    const std::string& Name() const { return _name; }
    const std::string& Folder() const { return _folder; }
    /// `<folder>/<name>.json`.
    std::string Path() const;
    /// Whether a readable file (or its backup) was found when the root was opened, or it was committed since.
    bool Exists() const { return _exists; }

    bool HasKey(std::string_view key) const;
    /// The value as a 32-bit integer: a fraction rounds to the nearest (halves away from zero), a
    /// value outside the 32-bit range is clamped; a missing value or one that is no number (string,
    /// bool, null, object) gives `fallback`.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    /// As `GetInt`, clamped to the float range.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    double GetDouble(std::string_view key, double fallback = 0.0) const;
    /// Only a stored bool reads as a bool; anything else gives `fallback`.
    bool GetBool(std::string_view key, bool fallback = false) const;
    /// Only a stored string reads as a string; anything else gives `fallback`.
    std::string GetString(std::string_view key, std::string fallback = {}) const;

    void SetInt(std::string_view key, int32_t value);
    /// Stored in the shortest decimal form that reads back as the same float (0.1f is "0.1").
    /// NaN is stored as null; an infinity as the largest float of its sign.
    void SetFloat(std::string_view key, float value);
    /// NaN is stored as null; an infinity as the largest double of its sign.
    void SetDouble(std::string_view key, double value);
    void SetBool(std::string_view key, bool value);
    void SetString(std::string_view key, std::string value);
    void Remove(std::string_view key);
    const Values& GetValues() const { return _values; }

    /// Replaces the root's file with the values held now. The file is written in full to a
    /// temporary file and flushed before it takes the old one's place (which is kept as
    /// `<name>.json.bak`), so a crash at any moment leaves the old or the new file. Creates a
    /// missing folder. On failure (full or read-only disk, a file larger than the store reads,
    /// ...) logs one warning line, leaves the previous file as it was and returns false; play goes
    /// on. A backup that cannot be kept is reported once a run and the file written without it.
    /// Returns false without a line while saving the root is off (see `SaveStore::Open`).
    bool Commit();

    /// Parses the text of a root file: a JSON object of at most `kMaxDepth` nesting and nothing
    /// after it. Empty when the text is anything else. Never throws.
    static std::optional<Values> Parse(std::string_view bytes);
    /// The text `Commit` writes for `values`: JSON, one key per line in order, each value compact.
    static std::string Serialize(const Values& values);

private:
    friend class SaveStore;

    std::string _name;
    std::string _folder;
    SaveStoreSettings _settings;
    Values _values;
    bool _exists = false;
    // Saving is off: the file could not be read, or not moved aside; committing would destroy it.
    bool _blocked = false;
};

}  // namespace bc
