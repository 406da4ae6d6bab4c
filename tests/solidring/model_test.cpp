// The faceted toroid: reset, build, corners, orientation and closure.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "solidring/model.h"
#include "solidring/surface.h"

namespace {

using solid::objekt;
using ring::vektor;

constexpr double kPi = 3.141592653589793;

// An objekt full of recognisable junk.
void fill_junk(objekt* ob) {
    // Every byte becomes 0x5a, so an untouched int reads 1515870810 and an untouched float about
    // 1.5e16. Neither can pass for the 0 or 1 that a reset leaves.
    std::memset(static_cast<void*>(ob), 0x5a, sizeof *ob);
}

// The reset state is not all zero bytes: each corner is the origin with w = 1, and the code is 0.
// The comparison is exact.
bool is_reset(const solid::area& a) {
    for (const vektor& v : a.p)
        if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f || v.w != 1.0f) return false;
    return a.c == 0;
}

// number is the highest face index in use, not a count, so 149 means 150 faces and 5 means faces 0
// to 5.
TEST(ClearObj, ResetsFacesUpToNumberOnly) {
    objekt ob;
    fill_junk(&ob);
    objekt junk = ob;
    // Must follow fill_junk and precede clear_obj, which takes its range from number; the junk
    // value would send it far past the array.
    ob.number = 149;
    solid::clear_obj(&ob);
    for (int i = 0; i < 150; ++i) EXPECT_TRUE(is_reset(ob.areas[i])) << "face " << i;
    EXPECT_EQ(ob.number, 149);
    EXPECT_EQ(std::memcmp(ob.areapoints, junk.areapoints, sizeof ob.areapoints), 0);
    EXPECT_EQ(std::memcmp(ob.draw_it, junk.draw_it, sizeof ob.draw_it), 0);
    EXPECT_EQ(std::memcmp(ob.zbuffer, junk.zbuffer, sizeof ob.zbuffer), 0);

    // Junk again, since the first pass left face 6 reset and the check below would prove nothing.
    fill_junk(&ob);
    ob.number = 5;
    solid::clear_obj(&ob);
    EXPECT_TRUE(is_reset(ob.areas[5]));
    EXPECT_FALSE(is_reset(ob.areas[6]));

    fill_junk(&ob);
    ob.number = -1;  // nothing in use: nothing reset
    solid::clear_obj(&ob);
    EXPECT_FALSE(is_reset(ob.areas[0]));
}

class Toroid : public ::testing::Test {
  protected:
    // The order matters: junk is copied before anything is reset, so it shows later which arrays
    // stayed untouched, and number is set to 149 before clear_obj reads it. define_toroid then
    // lowers number to 143.
    void SetUp() override {
        fill_junk(&obj);
        junk = obj;
        obj.number = 149;
        solid::clear_obj(&obj);
        solid::define_toroid(&obj);
    }
    objekt obj;
    objekt junk;
};

TEST_F(Toroid, HasFaces0To143WithTheirCodes) {
    EXPECT_EQ(obj.number, 143);
    for (int k = 0; k < 144; ++k) EXPECT_EQ(obj.areas[k].c, k);
    for (int k = 144; k < 150; ++k) EXPECT_TRUE(is_reset(obj.areas[k])) << "face " << k;
    EXPECT_EQ(std::memcmp(obj.areapoints, junk.areapoints, sizeof obj.areapoints), 0);
    EXPECT_EQ(std::memcmp(obj.draw_it, junk.draw_it, sizeof obj.draw_it), 0);
    EXPECT_EQ(std::memcmp(obj.zbuffer, junk.zbuffer, sizeof obj.zbuffer), 0);

    // Building over a finished toroid, with number already 143, must give the same bytes.
    objekt again = obj;
    solid::define_toroid(&again);
    EXPECT_EQ(std::memcmp(again.areas, obj.areas, sizeof obj.areas), 0);
}

// Face 12 i + j spans 30 degrees of ring from 30 i and 30 degrees of tube from 30 j. Corner 1 of
// face 0 is at ring angle 0 and tube angle 30: 50 + 15 sin 30 = 57.5 from the axis, at height 15
// cos 30 = 12.990. The table has three decimals, hence the tolerance.
TEST_F(Toroid, KnownCorners) {
    struct Case {
        int face;
        float corner[4][3];
    };
    const Case cases[] = {
        {0, {{50, 0, 15}, {57.5f, 0, 12.990f}, {49.796f, 28.75f, 12.990f}, {43.301f, 25, 15}}},
        {1, {{57.5f, 0, 12.990f}, {62.990f, 0, 7.5f}, {54.551f, 31.495f, 7.5f}, {49.796f, 28.75f, 12.990f}}},
        {12, {{43.301f, 25, 15}, {49.796f, 28.75f, 12.990f}, {28.75f, 49.796f, 12.990f}, {25, 43.301f, 15}}},
        {143,
         {{36.806f, -21.25f, 12.990f}, {43.301f, -25, 15}, {50, 0, 15}, {42.5f, 0, 12.990f}}},
    };
    for (const Case& c : cases)
        for (int t = 0; t < 4; ++t) {
            const vektor& v = obj.areas[c.face].p[t];
            EXPECT_NEAR(v.x, c.corner[t][0], 1e-3) << "face " << c.face << " vertex " << t;
            EXPECT_NEAR(v.y, c.corner[t][1], 1e-3) << "face " << c.face << " vertex " << t;
            EXPECT_NEAR(v.z, c.corner[t][2], 1e-3) << "face " << c.face << " vertex " << t;
            EXPECT_EQ(v.w, 1.0f);
        }
}

TEST_F(Toroid, EveryCornerOnTheRingAtItsAngles) {
    // Vertex t of face 12 i + j: ring angle 30 (i + t / 2), tube angle 30 (j + {0,1,1,0}[t]).
    const int tube_side[4] = {0, 1, 1, 0};
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            for (int t = 0; t < 4; ++t) {
                // t / 2 is an integer division: corners 0 and 1 lie at ring step i, corners 2 and
                // 3 at i + 1.
                const double phi = 30.0 * (i + t / 2) / 180.0 * kPi;
                const double theta = 30.0 * (j + tube_side[t]) / 180.0 * kPi;
                // The tube angle counts from the top of the tube, so the sine widens the radius
                // and the cosine gives the height: 90 degrees is the outer rim at 65, 270 the
                // inner one at 35.
                const double rho = 50.0 + 15.0 * std::sin(theta);
                const vektor& v = obj.areas[12 * i + j].p[t];
                EXPECT_NEAR(v.x, rho * std::cos(phi), 1e-4);
                EXPECT_NEAR(v.y, rho * std::sin(phi), 1e-4);
                EXPECT_NEAR(v.z, 15.0 * std::cos(theta), 1e-4);
            }
}

bool same(const vektor& a, const vektor& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool near(const vektor& a, const vektor& b) {
    return std::fabs(a.x - b.x) < 1e-4 && std::fabs(a.y - b.y) < 1e-4 &&
           std::fabs(a.z - b.z) < 1e-4 && a.w == b.w;
}

TEST_F(Toroid, NeighboursShareTheirCornersExactly) {
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            const solid::area& a = obj.areas[12 * i + j];
            // The tube and the ring close at 360 degrees, which only rounds to 0.
            if (j < 11) {
                const solid::area& next = obj.areas[12 * i + j + 1];  // along the tube
                EXPECT_TRUE(same(a.p[1], next.p[0])) << i << " " << j;
                EXPECT_TRUE(same(a.p[2], next.p[3])) << i << " " << j;
            }
            // One row further would be faces 144 and up, which are not part of the toroid.
            if (i == 11) continue;
            const solid::area& below = obj.areas[12 * (i + 1) + j];  // along the ring
            EXPECT_TRUE(same(a.p[3], below.p[0])) << i << " " << j;
            EXPECT_TRUE(same(a.p[2], below.p[1])) << i << " " << j;
        }
    // The closing seams, within rounding: 360 degrees and 0 are the same angle.
    for (int n = 0; n < 12; ++n) {
        const solid::area& row_end = obj.areas[12 * n + 11];  // tube angle 330..360
        const solid::area& row_start = obj.areas[12 * n];
        EXPECT_TRUE(near(row_end.p[1], row_start.p[0])) << "row " << n;
        EXPECT_TRUE(near(row_end.p[2], row_start.p[3])) << "row " << n;
        const solid::area& last = obj.areas[132 + n];  // ring angle 330..360
        const solid::area& first = obj.areas[n];
        EXPECT_TRUE(near(last.p[3], first.p[0])) << "column " << n;
        EXPECT_TRUE(near(last.p[2], first.p[1])) << "column " << n;
    }
}

// The corner order fixes the sign of the normal. The renderer draws a face when the product of eye
// and normal is not negative, so corners listed the other way round would swap drawn and hidden
// faces.
TEST_F(Toroid, NormalsPointIntoTheTube) {
    ring::matrix points{};
    for (int k = 0; k < 144; ++k) {
        const solid::area& a = obj.areas[k];
        for (int t = 0; t < 4; ++t) {
            points.m[t][0] = a.p[t].x;
            points.m[t][1] = a.p[t].y;
            points.m[t][2] = a.p[t].z;
        }
        vektor n{0, 0, 0, 0};
        solid::norm_vektor(&points, &n);
        // From the face's middle toward the centre line at the face's ring angle.
        const double phi = (30.0 * (k / 12) + 15.0) / 180.0 * kPi;
        double mid[3] = {0, 0, 0};
        for (const vektor& v : a.p) {
            mid[0] += v.x / 4;
            mid[1] += v.y / 4;
            mid[2] += v.z / 4;
        }
        const double in[3] = {50 * std::cos(phi) - mid[0], 50 * std::sin(phi) - mid[1], -mid[2]};
        const double len_n = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
        const double len_in = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
        // Dividing by both lengths is needed because norm_vektor's result is not of unit length,
        // about 224 for face 0. A flat face's corner average only roughly faces the centre line,
        // so the bound is 0.9 and not 1; face 0 gives about 0.99.
        const double cosine = (n.x * in[0] + n.y * in[1] + n.z * in[2]) / (len_n * len_in);
        EXPECT_GT(cosine, 0.9) << "face " << k;
        if (k == 0) {
            // These values equal the cross product of the edges from corner 1 to corner 0 and from
            // corner 1 to corner 2, in that order, so they pin length as well as direction.
            EXPECT_NEAR(n.x, -57.8, 0.1);
            EXPECT_NEAR(n.y, -15.5, 0.1);
            EXPECT_NEAR(n.z, -215.6, 0.1);
        }
    }
}

}  // namespace
