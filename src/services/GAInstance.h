#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace bc {

/// The one facade for play events (levels started, completed, failed; scores). Nothing leaves
/// the machine: events go only to the JSON-lines file set with `SetEventsFile`, if any. The first
/// instance is kept across scene loads (it must sit on a root object of its own); a later one
/// destroys its own object.
class GAInstance : public Component {
public:
    /// The first instance created, while it lives; null before.
    static GAInstance* Instance() { return s_instance.Get(); }
    /// Starts writing events to `path` as one JSON object per line ("" stops). False (after one
    /// error line) when the file cannot be created.
    static bool SetEventsFile(const std::string& path);

    /// Also remembers the level and when it started, for `CurrentLevel` and `SecondsInLevel`.
    void LevelStartedEvent(int currentLevel, int totalLevel);
    void LevelCompleteEvent(int currentLevel, float sessionCountSec);
    void LevelFailEvent(int currentLevel, float sessionCountSec, const std::string& reason);
    /// Reads "Scores" and "TotalScores" from the preferences, when there, into one event.
    void ScoresCountEvent();

    /// The level of the last `LevelStartedEvent`; 0 before any.
    int CurrentLevel() const { return _currentLevel; }
    /// Game seconds since the last `LevelStartedEvent`.
    float SecondsInLevel() const;

    void Awake() override;

private:
    int _currentLevel = 0;
    double _levelStartTime = 0.0;
    static inline Ref<GAInstance> s_instance;
};

}  // namespace bc
