#pragma once

#include "platform/core/Component.h"

#include <string>

namespace bc {

/// Plays the music of the place the hero is in: the home loop while no fight level is current,
/// the fight loop inside one. The music outlives scene loads (it belongs to the sound service),
/// so a reload at home goes on with the same loop.
class MusicDirector : public Component {
public:
    /// `home` plays while no fight level is current (a scene that is all fight passes the fight
    /// loop for both); `fight` inside a fight level.
    void Configure(std::string home, std::string fight);
    /// The loop for where the hero is now.
    const std::string& CurrentChoice() const;

    void Start() override;
    void Update() override;

private:
    std::string _home = "music_home";
    std::string _fight = "music_fight";
};

}  // namespace bc
