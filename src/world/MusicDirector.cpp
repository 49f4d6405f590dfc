/*
 * Picks the home or fight loop from the current level and hands it to the audio system at start
 * and on every frame.
 */
#include "world/MusicDirector.h"

#include "platform/audio/AudioSystem.h"
#include "world/LevelBase.h"
#include "world/LevelSwitcherManager.h"

namespace bc {

void MusicDirector::Configure(std::string home, std::string fight) {
    _home = std::move(home);
    _fight = std::move(fight);
}

const std::string& MusicDirector::CurrentChoice() const {
    // Without a level switcher the home loop is chosen.
    const LevelSwitcherManager* levels = LevelSwitcherManager::InstanceIfAny();
    return levels && levels->CurrentLevel() ? _fight : _home;
}

void MusicDirector::Start() { AudioSystem::Get().SetMusic(CurrentChoice()); }

void MusicDirector::Update() { AudioSystem::Get().SetMusic(CurrentChoice()); }

}  // namespace bc
