#pragma once

#include "platform/core/Action.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/net/DateTime.h"

#include <chrono>
#include <functional>

namespace bc {

class NtpDate;
class Text;

/// The game's idea of the current time, from the network clock: shows whether it is synced,
/// remembers (as "LastTime", UTC) when the game last ran with network time, and tells how long
/// the game was closed since.
class TimeManager : public Singleton<TimeManager> {
public:
    /// Raised each time the clock reports a synchronisation.
    Action<> TimeIsSynced;

    /// The scene's clock and label; set while building, before the object wakes.
    void Configure(NtpDate* ntpDate, Text* timeText);
    /// Replaces the platform's reachability check (tests that point the clock at loopback).
    void SetReachabilityCheck(std::function<bool()> check) { _isReachable = std::move(check); }

    /// The local date-time of the last synchronisation; the zero date until then.
    DateTime CurrentDateTime() const { return _currentDateTime; }
    /// Time since "LastTime", against the running network time when this run has one, else the
    /// device's UTC time. Zero when nothing is stored, the value does not parse, or it lies ahead.
    std::chrono::milliseconds CalcTimeWhileGameIsOff() const;

    void OnEnable() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    void StartTryToSync();
    Routine TimeCheckRoutine();
    void RetryPoint();
    void OnTimeSynced();
    void OnTimeError();
    /// Writes "LastTime" and saves the preferences, only when this run has network time.
    void StoreLastTime();

    Ref<NtpDate> _ntpDate;
    Text* _timeText = nullptr;
    RoutineHandle _timeCheckRoutine;
    DateTime _currentDateTime;
    bool _subscribed = false;
    std::function<bool()> _isReachable;
};

}  // namespace bc
