/*
 * Builds clips with ClipBuilder and checks them by themselves, with no scene and no animator.
 * Curves are read by sampling a bone's track at chosen times, and events by asking the clip which
 * ones lie in a window of time. The packed layout, a second form of the same curves, is compared
 * with the tracks bit by bit, so a change to one way of sampling must be matched in the other.
 */
#include "platform/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

using namespace bc;

namespace {

// Copies the collected names out of the pointers CollectEvents fills in, so a test can compare
// them by value with a plain list. The window leaves out its start unless includeFrom is set, and
// takes in its end.
std::vector<std::string> Passed(const AnimationClip& clip, double from, double to, bool includeFrom = false) {
    std::vector<const std::string*> names;
    clip.CollectEvents(from, to, includeFrom, names);
    std::vector<std::string> out;
    for (const std::string* n : names) out.push_back(*n);
    return out;
}

}  // namespace

TEST(AnimationClip, CurvesInterpolateLinearSmoothAndEuler) {
    // Smooth() and Linear() set the mode for the curves added after them: Move, added before
    // either, is linear, Scale eases and Rotate is linear again.
    AnimationClipPtr clip = ClipBuilder("Spin", 1.0f)
                                .Move("Body", {{0.0f, {0, 0, 0}}, {1.0f, {0, 4, 0}}})
                                .Smooth()
                                .Scale("Body", {{0.0f, {1, 1, 1}}, {1.0f, {3, 3, 3}}})
                                .Linear()
                                .Rotate("Body", {{0.0f, {0, 0, 0}}, {1.0f, {0, 360, 0}}})
                                .Build();
    const BoneTrack* track = clip->FindTrack("Body");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->position.Sample(0.25f), Vector3(0, 1, 0));
    EXPECT_EQ(track->position.Sample(-1.0f), Vector3(0, 0, 0));  // held before the first key
    EXPECT_EQ(track->position.Sample(5.0f), Vector3(0, 4, 0));   // and after the last
    // Smooth eases: slower than linear near a key, the same at the midpoint.
    EXPECT_LT(track->scale.Sample(0.1f).x, 1.2f);
    // The 1.2 above is the linear value, 1 + 2 * 0.1, so an eased curve must lie below it. The
    // midpoint of 1 and 3 is 2 in both modes.
    EXPECT_NEAR(track->scale.Sample(0.5f).x, 2.0f, 1e-5f);
    // Euler keys interpolate the angles: 0 -> 360 passes through 180 instead of standing still.
    EXPECT_EQ(track->SampleRotation(0.5f), Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(track->SampleRotation(0.25f), Quaternion::Euler(0, 90, 0));
    // Euler keys on all three axes give the engine's own Euler order (Z, then X, then Y).
    AnimationClipPtr tilt = ClipBuilder("Tilt", 1.0f).Rotate("Arm", {{0.0f, {30, 50, 70}}}).Build();
    EXPECT_EQ(tilt->FindTrack("Arm")->SampleRotation(0.3f), Quaternion::Euler(30, 50, 70));
}

TEST(AnimationClip, EventsPassOncePerPassAndPerLoop) {
    AnimationClipPtr once = ClipBuilder("Shoot", 1.0f).Event(0.5f, "Release").Event(0.0f, "Start").Build();
    AnimationClipPtr loop = ClipBuilder("Walk", 0.25f).Loop().Event(0.1f, "Step").Build();
    // The end of one loop and the start of the next are the same moment, 1.0; both events must
    // come out of a single window, End first.
    AnimationClipPtr edges = ClipBuilder("Edges", 1.0f).Loop().Event(0.0f, "Begin").Event(1.0f, "End").Build();
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        AnimationClipPtr clip;
        // Running time since the clip started, not wrapped at its length: on the 0.25 s loop the
        // window 0.3 to 0.7 holds the passes at 0.35 and 0.6.
        double from, to;
        bool includeFrom;
        V expected;
    };
    const Case cases[] = {
        {"before the event", once, 0.2, 0.49, false, {}},
        {"the frame that reaches it", once, 0.49, 0.5, false, {"Release"}},
        {"the next frame does not repeat it", once, 0.5, 0.51, false, {}},
        {"one long frame skips over it", once, 0.1, 0.9, false, {"Release"}},
        {"a clip played once never repeats", once, 0.9, 3.7, false, {}},
        {"start event only on the first step", once, 0.0, 0.1, true, {"Start"}},
        {"start event not on later steps", once, 0.0, 0.1, false, {}},
        {"each loop passes it", loop, 0.3, 0.4, false, {"Step"}},
        {"several loops in one frame", loop, 0.3, 0.7, false, {"Step", "Step"}},
        {"loop boundary sits in one window only", edges, 0.9, 1.0, false, {"End", "Begin"}},
        {"and not again in the next", edges, 1.0, 1.1, false, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Passed(*c.clip, c.from, c.to, c.includeFrom), c.expected) << c.what;
}

TEST(AnimationClip, EventTimesAreClampedAndSorted) {
    AnimationClipPtr clip = ClipBuilder("Swing", 1.0f).Event(0.8f, "End").Event(2.0f, "Late").Event(0.2f, "Begin").Build();
    // The event at 2.0 lies past the 1 s clip: it is moved to the end, not dropped, so three
    // remain.
    ASSERT_EQ(clip->Events().size(), 3u);
    EXPECT_EQ(clip->Events()[0].name, "Begin");
    EXPECT_EQ(clip->Events()[1].name, "End");
    EXPECT_FLOAT_EQ(clip->Events()[2].time, 1.0f);
}

TEST(AnimationClip, PackedLayoutSamplesBitForBitLikeTheCurves) {
    // Keys with -0 and equal neighbours (spans the layout holds as one rotation), quaternion keys,
    // smooth and linear curves; sampled before, on, between and after the keys.
    AnimationClipPtr clip = ClipBuilder("Mixed", 2.0f)
                                .Smooth()
                                .Rotate("Arm", {{0.0f, {-0.0f, -10, 0}}, {0.5f, {-0.0f, -10, 0}}, {1.0f, {40, -20, 5}},
                                                {1.5f, {40, -20, 5}}, {2.0f, {-30, 0, -0.0f}}})
                                .Move("Arm", {{0.25f, {-0.0f, 1, 0}}, {0.75f, {-0.0f, 1, 0}}, {1.75f, {2, 0, 0}}})
                                .Rotate("Hand", {{0.0f, {-0.0f, -10, 0}}, {0.5f, {-0.0f, -20, 0}}, {1.0f, {20, 15, -3}},
                                                 {2.0f, {20, -0.0f, -3}}})
                                .Linear()
                                .Scale("Arm", {{0.0f, {1, 1, 1}}})
                                .RotateQ("Leg", {{0.0f, Quaternion::Identity()}, {1.0f, Quaternion::Euler(0, 90, 0)},
                                                 {1.2f, Quaternion::Euler(0, 90, 0)}})
                                .Build();
    const PackedClip& packed = clip->Packed();
    // Five channels have keys: position, rotation and scale of Arm, and the rotations of Hand and
    // Leg. A channel without keys gets no entry.
    ASSERT_EQ(packed.entries.size(), 5u);
    // Compares bytes, since == on floats holds -0 and 0 to be equal and would hide a lost sign.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int i = -4; i <= 44; ++i) {
        const float time = float(i) * 0.05f;
        for (const PackedClip::Entry& e : packed.entries) {
            const BoneTrack& track = clip->Tracks()[e.track];
            switch (e.channel) {
                case PackedClip::Channel::Position:
                    EXPECT_TRUE(same(packed.SampleVector(e, time), track.position.Sample(time))) << "position at " << time;
                    break;
                case PackedClip::Channel::Rotation:
                    EXPECT_TRUE(same(packed.SampleRotation(e, time), track.SampleRotation(time)))
                        << track.path << " rotation at " << time;
                    break;
                case PackedClip::Channel::Scale:
                    EXPECT_TRUE(same(packed.SampleVector(e, time), track.scale.Sample(time))) << "scale at " << time;
                    break;
            }
        }
    }
    // Editing a track lays the clip out anew.
    clip->Track("Arm").scale.AddKey(0.0f, {2, 2, 2});
    // Asks for the layout again instead of using `packed`, which was taken before the edit. Entry
    // 2 is Arm's scale even though Hand's rotation was added earlier, so entries are grouped by
    // track, not kept in the order of the builder's calls.
    EXPECT_EQ(clip->Packed().SampleVector(clip->Packed().entries[2], 0.5f), Vector3(2, 2, 2));
}
