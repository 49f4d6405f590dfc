/*
 * Keeps a save as a map of typed values in memory and converts it to and from one JSON object.
 * Parse checks the bytes before building values from them; the getters then convert what is stored
 * or give the fallback. The setters replace values JSON cannot hold, such as infinities, before
 * they enter the map. Nothing reaches the disk until Commit, which serialises the whole map and
 * passes it to SaveFile for an atomic replacement.
 */
#include "platform/storage/SaveRoot.h"

#include "platform/core/Debug.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace bc {

namespace {

using Json = nlohmann::json;

// nlohmann's parser keeps its own stack, but serialising and freeing nested values recurse; a
// file of a million '[' must be refused before it gets that far.
bool NestingWithin(std::string_view bytes, int maxDepth) {
    // Brackets inside strings do not count, so the value "[[[" adds no depth. With a limit of 2,
    // `[[1]]` passes and `[[[` stops at its third bracket.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            // A backslash covers just the next character: `\"` stays inside the string, while in
            // `\\"` the quote ends it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    // This checks depth alone; malformed text can pass here and is left for the parser to refuse.
    return true;
}

std::string Dump(const Json& j, int indent) {
    // Strings set by the game are not checked for UTF-8; replace bad bytes rather than throw.
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

SaveValue FromJson(const Json& j) {
    switch (j.type()) {
    case Json::value_t::boolean: return j.get<bool>();
    case Json::value_t::number_integer: return j.get<int64_t>();
    case Json::value_t::number_unsigned: {
        const uint64_t u = j.get<uint64_t>();
        // The parser reports non-negative integers as unsigned, so a plain 5 arrives here too.
        // Values up to 2^63 - 1 stay exact as int64_t; larger ones become a double and may lose
        // low digits.
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return static_cast<int64_t>(u);
        return static_cast<double>(u);
    }
    case Json::value_t::number_float: {
        const double d = j.get<double>();
        if (std::isnan(d)) return std::monostate{};
        return d;
    }
    case Json::value_t::string: return j.get<std::string>();
    case Json::value_t::null: return std::monostate{};
    // Arrays and objects are kept as compact JSON text, so a commit writes them back although the
    // typed getters give their fallback for them.
    default: return SaveRawJson{Dump(j, -1)};
    }
}

Json ToJson(const SaveValue& v) {
    struct Visitor {
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(int64_t i) const { return i; }
        Json operator()(double d) const { return d; }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(const SaveRawJson& raw) const {
            // Parsed without exceptions: raw text that is not valid JSON is written as null
            // instead of stopping the whole save.
            Json parsed = Json::parse(raw.text, nullptr, false);
            return parsed.is_discarded() ? Json(nullptr) : parsed;
        }
    };
    return std::visit(Visitor{}, v);
}

// Clamps while still a double, because casting an out-of-range double to an integer is undefined:
// 1e12 becomes 2147483647 for int32_t. `lowest` is needed since `min` of a float is its smallest
// positive value. Callers must rule out NaN first, as the clamp lets it through.
template <class T>
T ClampToRange(double d) {
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::lowest());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(d, lo, hi));
}

// JSON has no infinity, so it becomes the largest finite double of the same sign. NaN passes
// through unchanged; callers handle it before.
double Finite(double value) {
    if (std::isinf(value)) return value > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    return value;
}

}  // namespace

// Only stores its arguments; the save file is not read here.
SaveRoot::SaveRoot(std::string name, std::string folder, SaveStoreSettings settings)
    : _name(std::move(name)), _folder(std::move(folder)), _settings(settings) {}

std::string SaveRoot::Path() const { return _folder + "/" + _name + ".json"; }

bool SaveRoot::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

int32_t SaveRoot::GetInt(std::string_view key, int32_t fallback) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    // An integer too large for the result is clamped, not wrapped: 3000000000 reads as 2147483647.
    if (const auto* i = std::get_if<int64_t>(&it->second))
        return static_cast<int32_t>(std::clamp<int64_t>(*i, std::numeric_limits<int32_t>::min(),
                                                         std::numeric_limits<int32_t>::max()));
    if (const auto* d = std::get_if<double>(&it->second)) {
        if (std::isnan(*d)) return fallback;
        // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
        return ClampToRange<int32_t>(std::round(*d));
    }
    return fallback;
}

float SaveRoot::GetFloat(std::string_view key, float fallback) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    // A whole number in the file, such as 2, is held as an integer and must still read as a float.
    // Beyond 2^24 it may be rounded.
    if (const auto* i = std::get_if<int64_t>(&it->second)) return static_cast<float>(*i);
    if (const auto* d = std::get_if<double>(&it->second)) {
        if (std::isnan(*d)) return fallback;
        return ClampToRange<float>(*d);
    }
    return fallback;
}

double SaveRoot::GetDouble(std::string_view key, double fallback) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (const auto* i = std::get_if<int64_t>(&it->second)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&it->second)) return std::isnan(*d) ? fallback : Finite(*d);
    return fallback;
}

bool SaveRoot::GetBool(std::string_view key, bool fallback) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    const auto* b = std::get_if<bool>(&it->second);
    return b ? *b : fallback;
}

std::string SaveRoot::GetString(std::string_view key, std::string fallback) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

// Widened to int64_t, the integer type the getters look for. Assigning also replaces an old value
// of another type.
void SaveRoot::SetInt(std::string_view key, int32_t value) { _values.insert_or_assign(std::string(key), int64_t{value}); }

void SaveRoot::SetFloat(std::string_view key, float value) {
    // NaN is stored as null: HasKey still finds the key, but the typed getters give their
    // fallback.
    if (std::isnan(value)) {
        _values.insert_or_assign(std::string(key), std::monostate{});
        return;
    }
    if (std::isinf(value)) value = value > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
    // Widening 0.1f gives 0.10000000149011612; going through the float's shortest text keeps the
    // file readable and still reads back as exactly the same float.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // Starts from the plain widening, so the value is still right if the text cannot be read back.
    // For 0.1f the text is "0.1", which reads as the double 0.1.
    double widened = static_cast<double>(value);
    std::from_chars(text, written.ptr, widened);
    _values.insert_or_assign(std::string(key), widened);
}

void SaveRoot::SetDouble(std::string_view key, double value) {
    if (std::isnan(value))
        _values.insert_or_assign(std::string(key), std::monostate{});
    else
        _values.insert_or_assign(std::string(key), Finite(value));
}

void SaveRoot::SetBool(std::string_view key, bool value) { _values.insert_or_assign(std::string(key), value); }

void SaveRoot::SetString(std::string_view key, std::string value) {
    _values.insert_or_assign(std::string(key), std::move(value));
}

void SaveRoot::Remove(std::string_view key) {
    const auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
}

bool SaveRoot::Commit() {
    // Without a folder, Path() would give a misleading "/name.json", so the messages then show the
    // bare name.
    const std::string where = _folder.empty() ? _name : Path();
    if (!SaveStore::IsValidRootName(_name)) {
        Debug::LogWarning("cannot save \"" + _name + "\": not a valid save name");
        return false;
    }
    if (_folder.empty()) {
        Debug::LogWarning("cannot save " + _name + ": no storage folder is set");
        return false;
    }
    // Opening said why, once; the file it could not read must not be written over.
    if (_blocked || SaveStore::IsSavingOff(Path())) return false;
    const std::string text = Serialize(_values);
    // What the loader would refuse must never replace a save it can read.
    if (text.size() > SaveStore::kMaxFileBytes) {
        Debug::LogWarning("cannot save " + where + ": it would be larger than 1 MiB, more than a save may hold; the previous save is kept");
        return false;
    }
    const SaveFile::WriteResult written = SaveFile::WriteAtomically(_folder, _name + ".json", text);
    // A missing backup does not fail the commit. The error is tested first, so FirstBackupWarning
    // is not asked about commits whose backup succeeded.
    if (!written.backupError.empty() && SaveStore::FirstBackupWarning(Path() + ".bak"))
        Debug::LogWarning("save " + where + " is written without a backup: " + written.backupError);
    // Set before the check for failure, because the new file can be in place even when flushing
    // the folder failed.
    if (written.replaced) _exists = true;
    if (!written.ok) {
        Debug::LogWarning("cannot save " + where + ": " + written.error +
                          (written.replaced ? "; the new save is in place but may not survive a power cut"
                                            : "; the previous save is kept"));
        return false;
    }
    return true;
}

std::optional<SaveRoot::Values> SaveRoot::Parse(std::string_view bytes) {
    // The JSON parser stops at a NUL byte as if the text ended there; no JSON text holds one.
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    // Must run before the parse, as freeing a deeply nested value already recurses.
    if (!NestingWithin(bytes, kMaxDepth)) return std::nullopt;
    const Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    // The top level must be an object: `[1]` is refused, while `{}` gives an empty map, which
    // differs from nullopt.
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    Values values;
    for (const auto& [key, value] : j.items()) values.insert_or_assign(key, FromJson(value));
    return values;
}

std::string SaveRoot::Serialize(const Values& values) {
    // One key per line keeps a save easy to read; the values themselves are written compact, as
    // indenting a nested value costs bytes in proportion to its depth.
    std::string text = "{";
    for (const auto& [key, value] : values) {
        // A length of 1 means just the opening brace is there, so the first entry gets no comma
        // before it.
        text += text.size() == 1 ? "\n  " : ",\n  ";
        // Dumping the key as JSON adds its quotes and escapes, so a key holding a quote still
        // gives valid JSON.
        text += Dump(Json(key), -1);
        text += ": ";
        text += Dump(ToJson(value), -1);
    }
    text += values.empty() ? "}\n" : "\n}\n";
    return text;
}

}  // namespace bc
