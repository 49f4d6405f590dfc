// Every kind's animator, as its prefab builds it, answers every parameter its driver writes, with
// the type the driver writes it as: a parameter renamed on one side only would otherwise leave a
// swing, a death or a walk that never plays.

#include "content/EnemyPrefabs.h"
#include "content/HeroPrefab.h"
#include "content/MinionPrefabs.h"
#include "enemies/EnemyAnimatorBase.h"
#include "enemies/EnemyAnimatorParameters.h"
#include "enemies/EnemyBase.h"
#include "hero/HeroAnimatorParameters.h"
#include "necromancy/MinionAnimatorParameters.h"
#include "necromancy/SummonedAnimator.h"
#include "necromancy/SummonedBase.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace bc {
namespace {

// Looks each written parameter up by hash and compares what the controller declares. A failed
// ASSERT returns from this helper alone, so the caller goes on to the next kind; `kind` tells the
// failures apart.
void ExpectAnswers(const AnimatorController* controller, std::span<const AnimatorParameterName> written,
                   const std::string& kind) {
    ASSERT_NE(controller, nullptr) << kind;
    for (const AnimatorParameterName& p : written) {
        const int index = controller->FindParameter(Animator::StringToHash(p.name));
        // Fatal, because a negative index must not reach the array access below.
        ASSERT_GE(index, 0) << kind << " lacks " << p.name;
        const AnimatorParameter& declared = controller->Parameters()[static_cast<size_t>(index)];
        // The lookup goes by hash, so the name is compared too: a different name with the same
        // hash would otherwise pass.
        EXPECT_EQ(declared.name, p.name) << kind;
        // A trigger declared as a bool, for instance, would be found by name and still not be what
        // the driver writes.
        EXPECT_EQ(declared.type, p.type) << kind << ": " << p.name;
    }
}

TEST(AnimatorParameters, HeroControllersAnswerEveryParameterUnitAnimatorWrites) {
    // Both weapon controllers are held to the same list, since one driver writes to whichever is
    // in use. The temporary returned here lives until the call ends, so the raw pointer is good
    // for its duration.
    ExpectAnswers(content::HeroMeleeController().get(), HeroAnimatorParameters::Written, "hero melee");
    ExpectAnswers(content::HeroBowController().get(), HeroAnimatorParameters::Written, "hero bow");
}

TEST(AnimatorParameters, EveryEnemyAndMinionKindAnswersEveryParameterItsDriverWrites) {
    test::TestWorld world;
    struct EnemyCase {
        const char* name;
        Template<EnemyBase> (*prefab)();
    };
    // The cases store prefab functions rather than prefabs, so each is built inside the loop, with
    // the test world already there.
    for (const EnemyCase& c : {EnemyCase{"grunt", content::GruntPrefab}, EnemyCase{"spearman", content::SpearmanPrefab},
                               EnemyCase{"brute", content::BrutePrefab}, EnemyCase{"boss", content::BossPrefab}}) {
        EnemyBase& enemy = Instantiate(c.prefab(), Vector3{}, Quaternion::Identity());
        // Unlike a failure inside ExpectAnswers, one here ends the whole test, because the next
        // line would go through the null pointer.
        ASSERT_NE(enemy.EnemyAnimator(), nullptr) << c.name;
        const Animator* animator = enemy.EnemyAnimator()->EnemyAnimator();
        ASSERT_NE(animator, nullptr) << c.name;
        ExpectAnswers(animator->RuntimeController().get(), EnemyAnimatorParameters::Written, c.name);
    }
    struct MinionCase {
        const char* name;
        Template<SummonedBase> (*prefab)();
    };
    for (const MinionCase& c :
         {MinionCase{"grunt minion", content::GruntMinionPrefab}, MinionCase{"spearman minion", content::SpearmanMinionPrefab},
          MinionCase{"brute minion", content::BruteMinionPrefab}, MinionCase{"boss minion", content::BossMinionPrefab}}) {
        SummonedBase& minion = Instantiate(c.prefab(), Vector3{}, Quaternion::Identity());
        ASSERT_NE(minion.EnemyAnimator(), nullptr) << c.name;
        const Animator* animator = minion.EnemyAnimator()->EnemyAnimator();
        ASSERT_NE(animator, nullptr) << c.name;
        // Minions expose their animator through the same accessors as enemies but are checked
        // against their own list of written parameters.
        ExpectAnswers(animator->RuntimeController().get(), MinionAnimatorParameters::Written, c.name);
    }
}

// A name the controller lacks is logged once per animator, named when any controller knows it;
// a hash nobody named shows in hex. Known names log nothing, and a new controller may be told again.
TEST(AnimatorParameters, UnknownParameterIsLoggedOncePerAnimator) {
    test::TestWorld world;
    // Called for its side effect; the result is dropped. Without it the hash of Dance1 might have
    // no known name, and the warnings would show it in hex.
    content::EnemyController();  // the controller that names "Dance1"
    const AnimationClipPtr idle = ClipBuilder("Idle", 1.0f).Loop().Build();
    std::vector<std::string> log;
    // Capturing starts before the animators exist, so an unexpected warning from their setup would
    // also spoil the exact comparison at the end.
    Debug::SetCapture(&log);
    Debug::SetQuiet(true);
    Animator& animator = world.Create("Skeleton").AddComponent<Animator>();
    animator.SetController(AnimatorControllerBuilder("Small").Float("Speed").State("Idle", idle).Build());
    // A parameter the controller does have; it must add nothing to the log.
    animator.SetFloat("Speed", 1.0f);
    // Three rounds make six failed lookups but two expected lines, one for each unknown hash. The
    // reading call is reported just like the writing one.
    for (int i = 0; i < 3; ++i) {
        animator.SetTrigger(EnemyAnimatorBase::Dance1);  // the enemy controller names it
        animator.GetBool(0x1234);
    }
    Animator& other = world.Create("Other").AddComponent<Animator>();
    // Shares the controller with the first animator and still gets its own warning, so what was
    // already reported is remembered by the animator, not by the controller.
    other.SetController(animator.RuntimeController());
    other.SetTrigger(EnemyAnimatorBase::Dance1);
    // A new controller clears that memory, so Dance1 is reported again under the new controller's
    // name. The bare hash is not asked for again and so has no second line.
    animator.SetController(AnimatorControllerBuilder("Small2").State("Idle", idle).Build());
    animator.SetTrigger(EnemyAnimatorBase::Dance1);
    // The capture points at a local vector, so it has to be released before the test returns.
    Debug::SetCapture(nullptr);
    Debug::SetQuiet(false);
    const std::vector<std::string> expected = {
        "Warning: animator Skeleton: no parameter Dance1 in controller 'Small'",
        "Warning: animator Skeleton: no parameter #00001234 in controller 'Small'",
        "Warning: animator Other: no parameter Dance1 in controller 'Small'",
        "Warning: animator Skeleton: no parameter Dance1 in controller 'Small2'",
    };
    // Compares the whole log, so an extra, missing or reordered warning fails as well.
    EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace bc
