// Vector and matrix products and the rotation about an axis, on the cases
// that tell a right composition from a wrong one.
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry.h"

using ring::matrix;
using ring::vektor;

namespace {

// A fixture written out by hand, because clear_mat leaves ones nowhere but in the last corner. The
// translation and product tests start from it and then fill in row 3.
matrix identity() {
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// Treats v as a row vector, so each result component sums v's components times one column of m.
// That is why offsets belong in row 3, where w multiplies them.
vektor turn(const matrix& m, vektor v) {
    vektor out;
    ring::vekXmat(&v, &m, &out);
    return out;
}

// The tolerance is absolute and applies to each component, w included. The checks are non-fatal,
// so one call can report several wrong components.
void expect_near(const vektor& got, const vektor& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
    EXPECT_NEAR(got.w, want.w, tol);
}

}  // namespace

TEST(Matrix, ClearMatIsNotTheIdentity) {
    matrix m;
    // Filling with 7 first makes an element that clear_mat fails to write show up as a wrong
    // value.
    for (auto& row : m.m)
        for (float& e : row) e = 7.0f;
    ring::clear_mat(&m);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], (i == 3 && j == 3) ? 1.0f : 0.0f);
    // Only w survives: every other column is zero, so (3, 4, 5, 2) gives (0, 0, 0, 2).
    expect_near(turn(m, {3, 4, 5, 2}), {0, 0, 0, 2});
}

TEST(Matrix, TranslationSitsInRowThree) {
    matrix t = identity();
    t.m[3][0] = 5;
    t.m[3][1] = -2;
    t.m[3][2] = 7;
    expect_near(turn(t, {1, 1, 1, 1}), {6, -1, 8, 1});
    expect_near(turn(t, {1, 1, 1, 0}), {1, 1, 1, 0});  // a direction is not moved
}

TEST(Matrix, ProductAppliesTheLeftFactorFirst) {
    matrix t = identity();
    t.m[3][0] = 1;
    const matrix r = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    matrix tr, rt;
    ring::matXmat(&t, &r, &tr);
    ring::matXmat(&r, &t, &rt);
    // The origin tells the two orders apart. With t first it moves to (1, 0, 0), which r then
    // turns to (0, 1, 0); with r first it stays put and t moves it to (1, 0, 0).
    expect_near(turn(tr, {0, 0, 0, 1}), {0, 1, 0, 1});
    expect_near(turn(rt, {0, 0, 0, 1}), {1, 0, 0, 1});
}

TEST(Matrix, VekXmatRoundsTheSumOnce) {
    // 1 + 2^-24 + 2^-24 is 1 + 2^-23 exactly; summing in float would lose both halves.
    matrix m = {};
    m.m[0][0] = 1.0f;
    m.m[1][0] = std::ldexp(1.0f, -24);
    m.m[2][0] = std::ldexp(1.0f, -24);
    // Compared exactly, since the expected value is one float step above 1 and any tolerance would
    // hide the loss. In float, 1 + 2^-24 is a tie that rounds back to 1, both times.
    EXPECT_EQ(turn(m, {1, 1, 1, 0}).x, 1.0f + std::ldexp(1.0f, -23));
}

// The axis runs from p1 to p2, and its direction sets the sense of the turn: 90 degrees along +z
// takes (1, 0, 0) to (0, 1, 0), along -z to (0, -1, 0). The name becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct RotationCase {
    const char* name;
    vektor p1, p2;
    float angle;
    vektor in, out;
};

class Rotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(Rotation, TurnsThePoint) {
    const RotationCase& c = GetParam();
    matrix m;
    ring::init_rot_matrix(c.angle, &c.p1, &c.p2, &m);
    expect_near(turn(m, c.in), c.out);
    // Column 3 passes w through.
    EXPECT_EQ(m.m[0][3], 0.0f);
    EXPECT_EQ(m.m[1][3], 0.0f);
    EXPECT_EQ(m.m[2][3], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rotation,
    ::testing::Values(
        RotationCase{"about_z_x", {0, 0, 0, 1}, {0, 0, 1, 1}, 90, {1, 0, 0, 1}, {0, 1, 0, 1}},
        RotationCase{"about_z_y", {0, 0, 0, 1}, {0, 0, 1, 1}, 90, {0, 1, 0, 1}, {-1, 0, 0, 1}},
        RotationCase{"about_z_off_axis", {0, 0, 0, 1}, {0, 0, 1, 1}, 90, {5, 5, 7, 1}, {-5, 5, 7, 1}},
        RotationCase{"about_z_negative_angle", {0, 0, 0, 1}, {0, 0, 1, 1}, -90, {1, 0, 0, 1}, {0, -1, 0, 1}},
        RotationCase{"about_minus_z", {0, 0, 0, 1}, {0, 0, -1, 1}, 90, {1, 0, 0, 1}, {0, -1, 0, 1}},
        RotationCase{"about_y_z", {0, 0, 0, 1}, {0, 1, 0, 1}, 90, {0, 0, 1, 1}, {1, 0, 0, 1}},
        RotationCase{"about_y_x", {0, 0, 0, 1}, {0, 1, 0, 1}, 90, {1, 0, 0, 1}, {0, 0, -1, 1}},
        RotationCase{"parallel_to_x_tilted", {0, 0, 0, 1}, {1, 0, 0, 1}, 90, {0, 1, 0, 1}, {0.0001f, 0, 1, 1}},
        RotationCase{"parallel_to_x_z", {0, 0, 0, 1}, {1, 0, 0, 1}, 90, {0, 0, 1, 1}, {0.0001f, -1, 0, 1}},
        RotationCase{"coinciding_points_turn_about_y", {3, 4, 5, 1}, {3, 4, 5, 1}, 90, {3, 4, 6, 1}, {4, 4, 5, 1}},
        RotationCase{"coinciding_points_second", {3, 4, 5, 1}, {3, 4, 5, 1}, 90, {4, 4, 5, 1}, {3, 4, 4, 1}},
        RotationCase{"shifted_axis", {10, 0, 0, 1}, {10, 0, 5, 1}, 90, {11, 0, 0, 1}, {10, 1, 0, 1}},
        RotationCase{"point_on_axis_stays", {10, 0, 0, 1}, {10, 0, 5, 1}, 90, {10, 0, 0, 1}, {10, 0, 0, 1}},
        RotationCase{"start_values_p1", {-40, -20, -50, 1}, {130, 130, 0, 1}, 5, {-40, -20, -50, 1}, {-40, -20, -50, 1}},
        RotationCase{"start_values_p2", {-40, -20, -50, 1}, {130, 130, 0, 1}, 5, {130, 130, 0, 1}, {130, 130, 0, 1}},
        RotationCase{"start_values_toroid", {-40, -20, -50, 1}, {130, 130, 0, 1}, 5, {30, 0, 10, 1}, {32.9517f, -2.4018f, 7.1695f, 1}},
        RotationCase{"angle_zero", {-40, -20, -50, 1}, {130, 130, 0, 1}, 0, {30, 0, 10, 1}, {30, 0, 10, 1}},
        RotationCase{"angle_360", {-40, -20, -50, 1}, {130, 130, 0, 1}, 360, {30, 0, 10, 1}, {30, 0, 10, 1}},
        // Too short an axis is divided by 0.0001: not rigid, but the axis stays put.
        RotationCase{"short_axis_x", {0, 0, 0, 1}, {0, 0.00001f, 0, 1}, 90, {1, 0, 0, 1}, {0, 0, -0.1f, 1}},
        RotationCase{"short_axis_z", {0, 0, 0, 1}, {0, 0.00001f, 0, 1}, 90, {0, 0, 1, 1}, {10, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<RotationCase>& c) { return std::string(c.param.name); });
