#pragma once

#include "platform/core/Component.h"

namespace bc {

class AudioSource;

/// Holds the win and lose sounds of a scene; no behaviour of its own.
class Sounds : public Component {
public:
    void Configure(AudioSource* winAction, AudioSource* loseAction) {
        _winAction = winAction;
        _loseAction = loseAction;
    }
    AudioSource* WinAction() const { return _winAction; }
    AudioSource* LoseAction() const { return _loseAction; }

private:
    AudioSource* _winAction = nullptr;
    AudioSource* _loseAction = nullptr;
};

}  // namespace bc
