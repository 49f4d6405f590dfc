/*
 * Links the network clock to the label, to listeners and to the stored last-played time. Enabling
 * subscribes to the clock's two events and, if the network is reachable, starts a sync with timed
 * retries. Success updates the local date before listeners are told, so they can read it. Losing
 * focus, pausing and quitting store the time that the next run measures its absence from.
 */
#include "services/TimeManager.h"

#include "platform/core/Debug.h"
#include "platform/net/Reachability.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Text.h"
#include "services/NtpDate.h"

namespace bc {

namespace {
constexpr const char* kLastTimeKey = "LastTime";
}  // namespace

void TimeManager::Configure(NtpDate* ntpDate, Text* timeText) {
    _ntpDate = ntpDate;
    _timeText = timeText;
}

void TimeManager::OnEnable() {
    NtpDate* clock = _ntpDate.Get();
    if (!clock) return;
    // Once per life: enabling again must not call each handler twice.
    if (!_subscribed) {
        _subscribed = true;
        clock->OnTimeInitialized.Add(*this, [this] { OnTimeSynced(); });
        clock->OnTimeRequestError.Add(*this, [this] { OnTimeError(); });
    }
    StartTryToSync();
}

void TimeManager::StartTryToSync() {
    NtpDate* clock = _ntpDate.Get();
    if (!clock) return;
    const bool reachable =
        _isReachable ? _isReachable() : NtpDate::Settings().networkEnabled && net::IsInternetReachable();
    if (!reachable || _timeCheckRoutine) return;
    // The plain flag is read first, because IsTimeSynced on an unsynced clock already moves to the
    // next server and asks it.
    if (clock->TimeSyncedFlag()) return;
    if (!clock->IsTimeSynced()) _timeCheckRoutine = StartRoutine(TimeCheckRoutine());
}

void TimeManager::RetryPoint() {
    NtpDate* clock = _ntpDate.Get();
    if (clock && !clock->IsTimeSynced()) clock->Reset();
}

// The waits add up, so the clock is checked about 10, 15 and 20 seconds after the start; once it
// is synced, a check does nothing.
Routine TimeManager::TimeCheckRoutine() {
    co_await WaitSeconds(10.0);
    RetryPoint();
    co_await WaitSeconds(5.0);
    RetryPoint();
    co_await WaitSeconds(5.0);
    RetryPoint();
}

void TimeManager::OnTimeSynced() {
    NtpDate* clock = _ntpDate.Get();
    if (!clock) return;
    _currentDateTime = clock->CurDate().ToLocalTime();
    if (clock->IsTimeSynced()) Debug::Log("Time synced " + _currentDateTime.ToString());
    TimeIsSynced.Invoke();
    if (_timeText) _timeText->SetText("TimeSynced");
}

void TimeManager::OnTimeError() {
    if (_timeText) _timeText->SetText("TimeNotSynced. Using deviceTime");
}

void TimeManager::StoreLastTime() {
    const NtpDate* clock = _ntpDate.Get();
    // Without network time this run knows nothing better than what is stored already.
    if (!clock || !clock->HasNetworkTime()) return;
    Preferences::SetString(kLastTimeKey, clock->CurDate().ToString());
    Preferences::Save();
}

std::chrono::milliseconds TimeManager::CalcTimeWhileGameIsOff() const {
    if (!Preferences::HasKey(kLastTimeKey)) return {};
    const std::optional<DateTime> last = DateTime::Parse(Preferences::GetString(kLastTimeKey));
    if (!last) return {};
    const NtpDate* clock = _ntpDate.Get();
    const DateTime now = clock && clock->HasNetworkTime() ? clock->CurDate() : DateTime::UtcNow();
    // Both times are UTC: 10:00 stored and 12:30 now give 9,000,000 ms. A device clock set back
    // gives a negative span, returned as zero.
    const std::chrono::milliseconds span = now - *last;
    return span.count() < 0 ? std::chrono::milliseconds{} : span;
}

void TimeManager::OnApplicationQuit() { StoreLastTime(); }

// Stored here too, since a mobile system may end a paused game without a quit call.
void TimeManager::OnApplicationPause(bool paused) {
    if (paused) StoreLastTime();
}

void TimeManager::OnApplicationFocus(bool focused) {
    if (!focused) StoreLastTime();
}

}  // namespace bc
