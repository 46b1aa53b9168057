// Parameter ids and damped floats.
#include <cmath>

#include "tests/engine/anim/AnimFixture.h"

namespace hl::testing {
namespace {

using AnimatorParameters = AnimFixture;

// Ids are computed once by components and may end up in recordings; they must not change
// between builds, platforms or runs.
TEST(AnimatorParameterIdTest, IsAStableHashOfTheName) {
    // Compiles only if the hash can be evaluated at compile time, and checks that a literal and a
    // string_view give the same id.
    static_assert(AnimatorParameterId("Raise") == AnimatorParameterId(std::string_view("Raise")));
    // Ids are held as int, and this value lies above the largest positive int, so the comparison
    // goes through uint32_t. The two fixed values make any change to the hash fail here.
    EXPECT_EQ(static_cast<std::uint32_t>(AnimatorParameterId("")), 0x811c9dc5u);
    EXPECT_EQ(static_cast<std::uint32_t>(AnimatorParameterId("a")), 0xe40c292cu);
    EXPECT_NE(AnimatorParameterId("FootL"), AnimatorParameterId("FootR"));
    EXPECT_NE(AnimatorParameterId("Raise"), AnimatorParameterId("raise"));
}

// One looping state without transitions, so the parameter can take any value without moving the
// animator to another state. The default doubles as the starting value of the damping cases.
AnimatorController SpeedController(float defaultSpeed = 0.0f) {
    AnimatorController c;
    c.defaultState = "Idle";
    c.floatParameters = {{"Speed", defaultSpeed}};
    c.clips = {{"idle", 1.0f, {}}};
    c.states = {{"Idle", "idle", 1.0f, true, {}}};
    c.Build();
    return c;
}

struct DampCase {
    float start, target, dampTime, deltaTime;
};

void PrintTo(const DampCase& c, std::ostream* out) {
    *out << c.start << " -> " << c.target << " damp " << c.dampTime << " dt " << c.deltaTime;
}

class AnimatorDamping : public AnimFixture, public ::testing::WithParamInterface<DampCase> {};

TEST_P(AnimatorDamping, ApproachesTheTargetWithoutOvershootAndSettles) {
    const DampCase& c = GetParam();
    AnimatorController controller = SpeedController(c.start);
    Figure f = Spawn(controller);
    const int id = AnimatorParameterId("Speed");
    // The sign lets the two assertions in the loop serve rising and falling cases alike: from 5 to
    // -3 each change is negative, and multiplying by -1 makes it count as progress.
    const float direction = c.target > c.start ? 1.0f : -1.0f;

    float previous = c.start;
    // Twelve damping times leave about e^-12, or 0.000006, of the gap, well inside the final
    // tolerance. With 0.01 s damping and 0.1 s frames, 1.2 rounds up to 2 steps.
    const int steps = static_cast<int>(std::ceil(12.0f * c.dampTime / c.deltaTime));
    for (int i = 0; i < steps; ++i) {
        f.animator->SetFloat(id, c.target, c.dampTime, c.deltaTime);
        const float value = f.animator->GetFloat(id);
        // Standing still is allowed, since close to the target a step can be too small to change a
        // float.
        ASSERT_GE((value - previous) * direction, 0.0f) << "moved away from the target at step " << i;
        ASSERT_LE((value - c.target) * direction, 0.0f) << "overshot at step " << i;
        previous = value;
    }
    // The tolerance scales with the gap: 0.0008 for the case from 5 to -3, whose gap is 8.
    EXPECT_NEAR(previous, c.target, 1e-4f * std::fabs(c.target - c.start));
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorDamping,
                         ::testing::Values(DampCase{0.0f, 2.0f, 0.1f, 1.0f / 60.0f},  // a figure starts walking
                                           DampCase{2.0f, 0.0f, 0.1f, 1.0f / 60.0f},  // and stops
                                           DampCase{5.0f, -3.0f, 0.5f, 1.0f / 30.0f},
                                           DampCase{0.0f, 1.0f, 0.01f, 0.1f}));  // frame longer than the damping

// The smoothing is exact, so the value after a second does not depend on the frame rate, and
// one damping time closes 63% of the gap.
TEST_F(AnimatorParameters, DampingGivesTheSameValueAtAnyFrameRate) {
    AnimatorController controller = SpeedController();
    Figure at60 = Spawn(controller, "At60");
    Figure at24 = Spawn(controller, "At24");
    // Each step multiplies the remaining gap by exp(-dt / dampTime). Sixty steps of exp(-1/15) and
    // 24 of exp(-1/6) both multiply to exp(-4), leaving the value near 0.9817. A plain blend by dt
    // / dampTime would end near 0.984 and 0.987 instead, far outside the 1e-5 tolerance.
    for (int i = 0; i < 60; ++i) at60.animator->SetFloat("Speed", 1.0f, 0.25f, 1.0f / 60.0f);
    for (int i = 0; i < 24; ++i) at24.animator->SetFloat("Speed", 1.0f, 0.25f, 1.0f / 24.0f);

    const float expected = 1.0f - std::exp(-4.0f);
    EXPECT_NEAR(at60.animator->GetFloat("Speed"), expected, 1e-5f);
    EXPECT_NEAR(at24.animator->GetFloat("Speed"), expected, 1e-5f);

    Figure once = Spawn(controller, "Once");
    // A single step as long as the damping time gives 1 - 1/e, about 0.632.
    once.animator->SetFloat("Speed", 1.0f, 0.25f, 0.25f);
    EXPECT_NEAR(once.animator->GetFloat("Speed"), 0.632f, 1e-3f);
}

TEST_F(AnimatorParameters, NoDampTimeSetsAtOnceAndNoElapsedTimeChangesNothing) {
    AnimatorController controller = SpeedController(0.5f);
    Figure f = Spawn(controller);
    EXPECT_FLOAT_EQ(f.animator->GetFloat("Speed"), 0.5f);  // the default, before the first step

    // With no time elapsed the gap keeps its full size, so a positive damping time leaves the
    // value at 0.5.
    f.animator->SetFloat("Speed", 3.0f, 0.1f, 0.0f);
    EXPECT_FLOAT_EQ(f.animator->GetFloat("Speed"), 0.5f);
    // A damping time of 0 can't go through the exponential, which divides by it; the target is
    // taken over directly.
    f.animator->SetFloat("Speed", 3.0f, 0.0f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(f.animator->GetFloat("Speed"), 3.0f);
}

// Both figures share one controller and are stepped by the same frame. Only A leaves Idle, so the
// trigger must be stored in the animator and not in the shared controller.
TEST_F(AnimatorParameters, EveryAnimatorHasItsOwnParameters) {
    AnimatorController controller = WorkController();
    Figure a = Spawn(controller, "A");
    Figure b = Spawn(controller, "B");

    a.animator->SetTrigger("StartWork");
    Frames(1);

    EXPECT_EQ(a.animator->CurrentStateName(), "Work");
    EXPECT_EQ(b.animator->CurrentStateName(), "Idle");
}

}  // namespace
}  // namespace hl::testing
