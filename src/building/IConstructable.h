#pragma once

namespace bc {

/// Something a construction site switches on once it is built.
class IConstructable {
public:
    virtual ~IConstructable() = default;
    /// Switches the built object's behaviour on or off.
    virtual void SetScriptEnableState(bool state) = 0;
    /// Tells the built object that it has just been built.
    virtual void DefaultConstructionAlert() = 0;
};

}  // namespace bc
