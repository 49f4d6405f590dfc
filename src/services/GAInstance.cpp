/*
 * Writes play events as lines of JSON to one file shared by the whole process. Each event method
 * builds its extra fields as text with a leading comma, and a common writer puts the name, UTC
 * time and frame number in front. While no file is open events are dropped, but a level start
 * still records the level and its time. Scores come from the stored preferences, not from the
 * caller.
 */
#include "services/GAInstance.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/net/DateTime.h"
#include "platform/storage/Preferences.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace bc {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
// Created on first use and closed at exit; unique_ptr skips its deleter when empty, so fclose
// never gets null.
std::unique_ptr<std::FILE, FileCloser>& EventsFile() {
    static std::unique_ptr<std::FILE, FileCloser> file;
    return file;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned, because as negative chars UTF-8 bytes above 127 would pass the control character
    // test below; a newline (10) becomes a backslash and u000a.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string JsonNumber(double v) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(v)) return "null";
    char text[32];
    // 17 significant digits always restore a double, so this is the fallback when nothing shorter
    // does; 12.25 fails with 1 to 3 digits and returns at 4.
    std::snprintf(text, sizeof(text), "%.17g", v);
    // The shortest form that reads back the same.
    for (int precision = 1; precision < 17; ++precision) {
        char shorter[32];
        std::snprintf(shorter, sizeof(shorter), "%.*g", precision, v);
        if (std::strtod(shorter, nullptr) == v) return shorter;
    }
    return text;
}

// `fields` is the rest of the object, already written (`,"key":value...`).
void WriteEvent(const char* name, const std::string& fields) {
    std::FILE* file = EventsFile().get();
    if (!file) return;
    const std::string line = "{\"event\":" + JsonString(name) + ",\"utc\":" + JsonString(DateTime::UtcNow().ToIsoString()) +
                             ",\"frame\":" + std::to_string(Time::FrameCount()) + fields + "}\n";
    std::fputs(line.c_str(), file);
    // Flushed per event, so lines already written survive a crash of the game.
    std::fflush(file);
}

}  // namespace

bool GAInstance::SetEventsFile(const std::string& path) {
    // The old file is closed first, so a failed open leaves no file and later events are dropped;
    // opening with "w" empties an existing one.
    EventsFile().reset();
    if (path.empty()) return true;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        Debug::LogError("cannot write the events file " + path);
        return false;
    }
    EventsFile().reset(file);
    return true;
}

void GAInstance::Awake() {
    if (s_instance.Get() && s_instance.Get() != this) {
        // One per process: the copy a reloaded scene brings goes at once, object and all.
        GetGameObject().GetScene().Destroy(GetGameObject());
        return;
    }
    s_instance = this;
    if (GetTransform().Parent()) {
        Debug::LogWarning("GAInstance is not on a root object; it will not outlive the scene");
        return;
    }
    GetGameObject().GetScene().DontDestroyOnLoad(GetGameObject());
}

// Subtracted as doubles and narrowed last, so a long run does not cost the small difference its
// precision.
float GAInstance::SecondsInLevel() const { return static_cast<float>(Time::TimeSinceStart() - _levelStartTime); }

void GAInstance::LevelStartedEvent(int currentLevel, int totalLevel) {
    _currentLevel = currentLevel;
    _levelStartTime = Time::TimeSinceStart();
    WriteEvent("LevelStarted",
               ",\"currentLevel\":" + std::to_string(currentLevel) + ",\"totalLevel\":" + std::to_string(totalLevel));
}

void GAInstance::LevelCompleteEvent(int currentLevel, float sessionCountSec) {
    WriteEvent("LevelComplete", ",\"currentLevel\":" + std::to_string(currentLevel) +
                                    ",\"sessionCountSec\":" + JsonNumber(sessionCountSec));
    // Each completion is thus followed by a scores line; a fail is not.
    ScoresCountEvent();
}

void GAInstance::LevelFailEvent(int currentLevel, float sessionCountSec, const std::string& reason) {
    WriteEvent("LevelFail", ",\"currentLevel\":" + std::to_string(currentLevel) +
                                ",\"sessionCountSec\":" + JsonNumber(sessionCountSec) + ",\"reason\":" + JsonString(reason));
}

void GAInstance::ScoresCountEvent() {
    std::string fields;
    // A missing key leaves its field out, which tells "never stored" from a stored 0.
    if (Preferences::HasKey("Scores")) fields += ",\"Scores\":" + std::to_string(Preferences::GetInt("Scores"));
    if (Preferences::HasKey("TotalScores"))
        fields += ",\"TotalScores\":" + std::to_string(Preferences::GetInt("TotalScores"));
    WriteEvent("ScoresCount", fields);
}

}  // namespace bc
