/*
 * Runs the paid building sites of the home land, from the hero stepping into a circle to the
 * finished object. TimerCircle keeps a fill that grows while he stays and drains once he leaves;
 * when full it invokes TimeIsAll, to which ConstructionManager subscribes in Awake. The manager
 * then takes the money, shows the model, switches the object on and saves. ConstructionOrder
 * restores saved sites at Start and opens the next unbuilt one when a site reports.
 */
#include "building/ConstructionManager.h"
#include "building/ConstructionOrder.h"
#include "building/IConstructable.h"
#include "building/TimerCircle.h"

#include "hero/Player.h"
#include "persistence/SaveManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace bc {

namespace {
constexpr float kShrinkSeconds = 0.5f;
constexpr float kPopSeconds = 0.5f;
constexpr float kBlockSeconds = 0.5f;
constexpr float kUnblockSeconds = 1.0f;
constexpr float kParticlesLifeSeconds = 3.0f;
const Vector3 kParticlesOffset{0.0f, 2.0f, 0.0f};

float HeroMoney() {
    const Player* hero = Player::InstanceIfAny();
    return hero ? hero->MoneyCount() : 0.0f;
}
}  // namespace

// ---- TimerCircle -----------------------------------------------------------------------------

void TimerCircle::Configure(const Config& config) {
    _timerImage = config.timerImage;
    _backGround = config.backGround;
    // The fill step divides by this time, so zero or a negative value is raised to 0.01 s.
    _totalTime = config.totalTime > 0.0f ? config.totalTime : 0.01f;
    _constructionManager = config.constructionManager;
    _blockColor = config.blockColor;
    _price = config.price;
}

// The image's fill amount is the timer's only state: both routines read and change it, so a
// reversal goes on from whatever is shown.
float TimerCircle::Progress() const { return _timerImage ? _timerImage->FillAmount() : 0.0f; }

void TimerCircle::SetPrice(int price) {
    if (_price) _price->SetText(std::to_string(price));
}

void TimerCircle::Start() {
    if (_backGround) _defaultColor = _backGround->Color();
}

// The money is compared once, on entry: coins gained while standing inside start nothing until he
// steps out and in again. CheckForConstruct compares again when the timer is full, as money may
// have been spent meanwhile.
void TimerCircle::OnTriggerEnter(Collider& other) {
    if (!other.GetGameObject().GetComponent<Player>()) return;
    const int price = _constructionManager ? _constructionManager->Price() : 0;
    if (HeroMoney() >= static_cast<float>(price))
        StartTimer();
    else
        TweenColor(_blockColor, kBlockSeconds);
}

void TimerCircle::OnTriggerExit(Collider& other) {
    if (!other.GetGameObject().GetComponent<Player>()) return;
    StopTimer();
    TweenColor(_defaultColor, kUnblockSeconds);
}

void TimerCircle::TweenColor(Color to, float seconds) {
    if (!_backGround) return;
    tween::Kill(*_backGround);
    tween::Color(*_backGround, to, seconds);
}

// A timer already running is left alone, and any drain is stopped, since both would move the same
// fill. Leaving a 2 s circle at 0.6 and returning 0.4 s later resumes at 0.4, with 1.2 s left to
// fill.
void TimerCircle::StartTimer() {
    if (!_timerRoutine) _timerRoutine = StartRoutine(TimerRoutine());
    if (_backWardsRoutine) StopRoutine(_backWardsRoutine);
    _backWardsRoutine.Clear();
}

void TimerCircle::StopTimer() {
    if (_timerRoutine) StopRoutine(_timerRoutine);
    if (!_backWardsRoutine) _backWardsRoutine = StartRoutine(TimerBackwardsRoutine());
    _timerRoutine.Clear();
}

Routine TimerCircle::TimerRoutine() {
    while (Progress() < 1.0f) {
        co_await WaitFrame{};
        SetImageFillValue(1.0f);
    }
    // The timer's handle is cleared and the drain begun before the listeners run, as they may
    // shrink and disable the site.
    StopTimer();
    AudioSystem::Cue("fill", 0.6f);
    TimeIsAll.Invoke();
}

Routine TimerCircle::TimerBackwardsRoutine() {
    while (Progress() > 0.0f) {
        co_await WaitFrame{};
        SetImageFillValue(-1.0f);
    }
}

void TimerCircle::SetImageFillValue(float modifier) {
    // The modifier gives the direction. With a total of 2 s, a frame of 0.02 s moves the fill by
    // 0.01, so 100 such frames fill the circle.
    if (_timerImage) _timerImage->SetFillAmount(_timerImage->FillAmount() + Time::DeltaTime() / _totalTime * modifier);
}

// ---- ConstructionManager -----------------------------------------------------------------------

void ConstructionManager::Configure(const Config& config) {
    _isConstructed = config.isConstructed;
    _whatToConstruct = config.whatToConstruct;
    _timerCircle = config.timerCircle;
    _model = config.model;
    _price = config.price;
    _buildParticles = config.buildParticles;
}

IConstructable* ConstructionManager::FindConstructable() const {
    if (!_whatToConstruct) return nullptr;
    // IConstructable is no Component, so it is found by a cast over the object's components; the
    // first live match wins.
    for (const auto& component : _whatToConstruct->GetGameObject().Components())
        if (auto* c = dynamic_cast<IConstructable*>(component.get()); c && component->IsAlive()) return c;
    return nullptr;
}

void ConstructionManager::Awake() {
    if (_timerCircle) {
        _timerCircle->TimeIsAll.Add(*this, [this] { CheckForConstruct(); });
        _timerCircle->SetPrice(_price);
    }
    _constructable = FindConstructable();
    if (_isConstructed) {
        DisableThis();
        return;
    }
    if (_constructable) _constructable->SetScriptEnableState(false);
    if (_model) _model->SetActive(false);
}

void ConstructionManager::CheckForConstruct() {
    // Built is final: a second fill never takes money again.
    if (_isConstructed) return;
    Player* hero = Player::InstanceIfAny();
    if (!hero || hero->MoneyCount() < static_cast<float>(_price)) return;
    // The price is taken before Construct because Construct ends with the save, which has to hold
    // the reduced money.
    hero->SetMoneyCount(hero->MoneyCount() - static_cast<float>(_price));
    ++s_paidConstructions;
    Construct();
}

void ConstructionManager::Construct() {
    AudioSystem::Cue("build", 0.8f);
    ConstructionOrder::Instance().ConstructionAlert(*this);
    tween::Scale(GetTransform(), 0.0f, kShrinkSeconds).OnComplete([this] { DisableThis(); });
    // Has to run while the flag is still false: ForceConstruct is called only on the change from
    // unbuilt to built. Its alert finds the same next site as the one above, as nothing was built
    // in between.
    SetIsConstructed(true);
    if (!_constructable) _constructable = FindConstructable();
    if (_constructable) {
        _constructable->SetScriptEnableState(true);
        _constructable->DefaultConstructionAlert();
    }
    if (_model) {
        _model->SetActive(true);
        Transform& model = _model->GetTransform();
        tween::Scale(model, model.LocalScale(), kPopSeconds).From(Vector3{});
        if (_buildParticles) {
            ParticleSystem& fx = Instantiate(_buildParticles, model.Position() + kParticlesOffset, Quaternion::Identity());
            fx.Play();
            Destroy(&fx.GetGameObject(), kParticlesLifeSeconds);
        }
    }
    // The built flag goes into the same commit as the money it cost.
    SaveManager& saves = SaveManager::Instance();
    saves.MarkBuilt(SiteName());
    saves.SaveAll();
}

void ConstructionManager::SetIsConstructed(bool value) {
    if (value && !_isConstructed) {
        GetGameObject().SetActive(true);
        ForceConstruct();
    }
    _isConstructed = value;
}

void ConstructionManager::ForceConstruct() {
    ConstructionOrder::Instance().ConstructionAlert(*this);
    tween::Scale(GetTransform(), 0.0f, kShrinkSeconds).OnComplete([this] { DisableThis(); });
    if (!_constructable) _constructable = FindConstructable();
    if (_constructable) _constructable->SetScriptEnableState(true);
    if (_model) _model->SetActive(true);
}

void ConstructionManager::RestoreBuilt() {
    _isConstructed = true;
    if (!_constructable) _constructable = FindConstructable();
    if (_constructable) _constructable->SetScriptEnableState(true);
    if (_model) _model->SetActive(true);
    DisableThis();
}

void ConstructionManager::DisableThis() { GetGameObject().SetActive(false); }

// ---- ConstructionOrder -------------------------------------------------------------------------

void ConstructionOrder::Start() {
    if (_constructionManagers.empty()) return;
    // What the save says is built comes back first, quietly; then exactly the first unbuilt site
    // is open.
    if (const SaveManager* saves = SaveManager::InstanceIfAny())
        for (ConstructionManager* site : _constructionManagers)
            if (site && !site->IsConstructed() && saves->IsBuilt(site->SiteName())) site->RestoreBuilt();
    // Asked only after the restore, so saved sites are passed over. With sites A, B and C and A
    // saved as built, B is open and C stays inactive until B's alert.
    const ConstructionManager* open = OpenSite();
    for (ConstructionManager* site : _constructionManagers) {
        if (!site) continue;
        _constructables.push_back(site->Constructable());
        if (!site->IsConstructed()) site->GetGameObject().SetActive(site == open);
    }
}

ConstructionManager* ConstructionOrder::OpenSite() const {
    for (ConstructionManager* site : _constructionManagers)
        if (site && !site->IsConstructed()) return site;
    return nullptr;
}

void ConstructionOrder::ConstructionAlert(ConstructionManager& manager) {
    const auto it = std::find(_constructionManagers.begin(), _constructionManagers.end(), &manager);
    if (it == _constructionManagers.end()) return;
    // The search starts behind the reporting site, so its own flag, still false at this point,
    // cannot make it open itself. Null entries and built sites are skipped; after the last one
    // nothing opens.
    for (auto next = it + 1; next != _constructionManagers.end(); ++next)
        if (*next && !(*next)->IsConstructed()) {
            (*next)->GetGameObject().SetActive(true);
            return;
        }
}

}  // namespace bc
