// Dot product and face normal.
#include <cmath>

#include <gtest/gtest.h>

#include "solidring/surface.h"

namespace {

using ring::matrix;
using ring::vektor;

TEST(Dotprod, IgnoresW) {
    const vektor v{1, 2, 3, 9}, w{4, 5, 6, -100};
    EXPECT_EQ(solid::dotprod(&v, &w), 32.0f);
}

TEST(Dotprod, SumsWiderThanFloat) {
    // 2^24 + 1 - 2^24 is lost when the sum is rounded after every term.
    const vektor v{16777216.0f, 1.0f, -16777216.0f, 0}, w{1, 1, 1, 0};
    EXPECT_EQ(solid::dotprod(&v, &w), 1.0f);
}

struct NormalCase {
    float v0[3], v1[3], v2[3];
    float n[3];
};

class NormVektor : public ::testing::TestWithParam<NormalCase> {};

TEST_P(NormVektor, CrossOfTheEdgesAtVertexOne) {
    const NormalCase& c = GetParam();
    const float nan = std::nanf("");
    matrix points{{{c.v0[0], c.v0[1], c.v0[2], 1},
                   {c.v1[0], c.v1[1], c.v1[2], 1},
                   {c.v2[0], c.v2[1], c.v2[2], 1},
                   {nan, nan, nan, nan}}};  // vertex 3 is never read
    vektor n{-7, -7, -7, 7};
    solid::norm_vektor(&points, &n);
    EXPECT_EQ(n.x, c.n[0]);
    EXPECT_EQ(n.y, c.n[1]);
    EXPECT_EQ(n.z, c.n[2]);
    EXPECT_EQ(n.w, 7.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, NormVektor,
    ::testing::Values(
        NormalCase{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, -1}},
        NormalCase{{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 0, -6}},  // grows with the area
        NormalCase{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}},   // on one line
        NormalCase{{3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {0, 0, 0}},   // one point
        NormalCase{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {-1, 0, 0}},
        NormalCase{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, -1, 0}},
        NormalCase{{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {0, 0, -1}}));  // only the edges count

}  // namespace
