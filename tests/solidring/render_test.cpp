// The shaded renderer: projection, keys, the normal test, and the paint order
// and colours against a sweep over the key levels.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/geometry.h"
#include "hosts/headless/headless.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/page.h"
#include "solidring/model.h"
#include "solidring/render.h"
#include "solidring/surface.h"
#include "tests/solidring/level_sweep.h"

namespace {

using ring::matrix;
using ring::vektor;
using solid::objekt;
using solid::paint_list;
using solidtest::level_sweep;
using solidtest::Painted;

const vektor kEye{40.0f, 50.0f, -250.0f, 0.0f};
const vektor kP1{-40.0f, -20.0f, -50.0f, 1.0f};
const vektor kP2{130.0f, 130.0f, 0.0f, 1.0f};
const float kF = 100.0f;
const float kZoom = 1.3f;

matrix identity() {
    matrix m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

matrix rotation(float angle, const vektor& p1, const vektor& p2) {
    matrix m;
    ring::init_rot_matrix(angle, &p1, &p2, &m);
    return m;
}

std::vector<Painted> painted(const paint_list& list) {
    std::vector<Painted> out;
    for (int n = 0; n < list.count; ++n) out.push_back({list.face[n], list.color[n]});
    return out;
}

class Renderer : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(static_cast<void*>(&obj), 0, sizeof obj);
        obj.number = 149;
        solid::clear_obj(&obj);
        solid::define_toroid(&obj);
    }
    paint_list measure(const matrix& m, const vektor& eye = kEye, float f = kF, float zoom = kZoom) {
        solid::measure_faces(&obj, &eye, &m, f, zoom);
        paint_list list;
        solid::order_faces(&obj, &list);
        return list;
    }
    objekt obj;
};

TEST(Calc, StartUpAxisAndEyePlane) {
    struct Case {
        vektor pos;
        double x, y;
    };
    const Case cases[] = {
        {kP1, 192, 288},
        {kP2, 540, -16},                           // off the top of the page
        {{1000.0f, -5.0f, -250.0f, 1.0f}, 320, 200},  // level with the eye
    };
    for (const Case& c : cases) {
        const solid::screen_point s = solid::calc(&c.pos, &kEye, kZoom, kF);
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
    }
}

TEST(Calc, FarOffPointsStayFarOff) {
    // Just beside the eye's plane the projection runs far off the page: it
    // must stay there, whole and exact, rather than wrap onto it.
    const vektor near_plane{10.0f, 0.0f, -249.99f, 1.0f};
    const solid::screen_point s = solid::calc(&near_plane, &kEye, 1.0f, kF);
    EXPECT_GT(std::fabs(s.x), 1e5);
    EXPECT_EQ(s.x, std::trunc(s.x));
    EXPECT_EQ(s.y, std::trunc(s.y));

    // A truncation toward zero of X + 320, not of X alone.
    const vektor left{-0.5f, 0.0f, 0.0f, 1.0f};
    const vektor eye{-0.5f, 0.0f, -100.0f, 0.0f};  // straight ahead: X = -0.5
    EXPECT_EQ(solid::calc(&left, &eye, 1.0f, 0.0f).x, 319.0);
}

TEST_F(Renderer, IdentityScene) {
    const paint_list list = measure(identity());
    EXPECT_EQ(list.min, -55);
    EXPECT_EQ(list.max, 55);
    EXPECT_EQ(obj.zbuffer[0], 55);

    // Drawn: the half of the tube with z >= 0, tube angles 270..60 of every row.
    ASSERT_EQ(list.count, 72);
    for (int k = 0; k < 144; ++k) {
        const int j = k % 12;
        const bool top = j >= 9 || j <= 2;
        EXPECT_EQ(obj.draw_it[k] >= 0.0f, top) << "face " << k;
    }
    const double face0[8] = {392, 215, 405, 215, 392, 166, 381, 172};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(obj.areapoints[0][n], face0[n]) << n;

    // Face 0 is among the last, with the other faces of key 55, in colour 15.
    int pos0 = -1;
    for (int n = 0; n < list.count; ++n)
        if (list.face[n] == 0) pos0 = n;
    ASSERT_GE(pos0, 0);
    EXPECT_EQ(list.color[pos0], 15);
    for (int n = pos0; n < list.count; ++n) EXPECT_EQ(obj.zbuffer[list.face[n]], 55);
    EXPECT_EQ(painted(list), level_sweep(obj));
}

TEST_F(Renderer, FirstFrameScene) {
    const paint_list list = measure(rotation(5.0f, kP1, kP2));
    EXPECT_EQ(list.min, -77);
    EXPECT_EQ(list.max, 68);
    ASSERT_EQ(list.count, 72);
    for (int n = 0; n < list.count; ++n) {
        const int j = list.face[n] % 12;
        EXPECT_TRUE(j >= 9 || j <= 2) << "face " << int(list.face[n]);
    }
    EXPECT_EQ(obj.zbuffer[list.face[0]], -10);
    EXPECT_EQ(list.color[0], 6);
    EXPECT_EQ(list.color[list.count - 1], 15);
    EXPECT_EQ(painted(list), level_sweep(obj));
}

TEST_F(Renderer, KeysDependOnTheRotationAlone) {
    const matrix m = rotation(40.0f, kP1, kP2);
    measure(m);
    objekt base = obj;
    struct View {
        vektor eye;
        float f, zoom;
    };
    const View views[] = {
        {{-300.0f, 20.0f, -90.0f, 0.0f}, kF, kZoom},  // the eye moved
        {kEye, 250.0f, kZoom},                       // the plane moved
        {kEye, kF, 0.4f},                            // zoomed out
    };
    for (const View& v : views) {
        measure(m, v.eye, v.f, v.zoom);
        EXPECT_EQ(std::memcmp(obj.zbuffer, base.zbuffer, 144 * sizeof(double)), 0);
        EXPECT_NE(std::memcmp(obj.areapoints, base.areapoints, 144 * sizeof(obj.areapoints[0])), 0);
        const bool same_eye = std::memcmp(&v.eye, &kEye, sizeof kEye) == 0;
        EXPECT_EQ(std::memcmp(obj.draw_it, base.draw_it, 144 * sizeof(float)) == 0, same_eye);
    }
}

TEST_F(Renderer, CornersAtTheEyesPlaneGoToTheCentre) {
    // Tube angle 0 lies at z = 15 exactly: faces 0 and 11 meet the eye's plane there.
    const vektor eye{40.0f, 50.0f, 15.0f, 0.0f};
    measure(identity(), eye);
    for (int n : {0, 3}) {  // vertices 0 and 3 of face 0
        EXPECT_EQ(obj.areapoints[0][2 * n], 320.0);
        EXPECT_EQ(obj.areapoints[0][2 * n + 1], 200.0);
    }
    EXPECT_NE(obj.areapoints[0][2], 320.0);  // vertex 1 sits lower on the tube
}

TEST_F(Renderer, EyeAtTheOriginPassesEveryFace) {
    // The eye is taken as a vector from the origin: at the origin every
    // product is 0, and 0 passes.
    const vektor origin{0.0f, 0.0f, 0.0f, 0.0f};
    const paint_list list = measure(rotation(5.0f, kP1, kP2), origin);
    EXPECT_EQ(list.count, 144);
}

TEST_F(Renderer, ACornersWScalesItsProjection) {
    // r = w x zoom for each stored corner; the toroid keeps w = 1.
    obj.areas[0].p[2].w = 2.0f;
    const matrix m = identity();
    measure(m);
    vektor pos;
    ring::vekXmat(&obj.areas[0].p[2], &m, &pos);
    const solid::screen_point s = solid::calc(&pos, &kEye, 2.0f * kZoom, kF);
    EXPECT_EQ(obj.areapoints[0][4], s.x);
    EXPECT_EQ(obj.areapoints[0][5], s.y);
    EXPECT_NE(solid::calc(&pos, &kEye, kZoom, kF).x, s.x);
}

// One face measured the plain way: each corner turned and put on the
// screen with calc, the normal from the turned corners.
struct Measured {
    double xy[8];
    float draw_it;
    double key;
};
Measured plain_face(const solid::area& a, const matrix& m) {
    Measured out;
    matrix points{};
    float zsum = 0.0f;
    for (int k = 0; k < 4; ++k) {
        vektor pos;
        ring::vekXmat(&a.p[k], &m, &pos);
        points.m[k][0] = pos.x;
        points.m[k][1] = pos.y;
        points.m[k][2] = pos.z;
        zsum += pos.z;
        const solid::screen_point s = solid::calc(&pos, &kEye, a.p[k].w * kZoom, kF);
        out.xy[2 * k] = s.x;
        out.xy[2 * k + 1] = s.y;
    }
    vektor n{0.0f, 0.0f, 0.0f, 0.0f};
    solid::norm_vektor(&points, &n);
    out.draw_it = solid::dotprod(&kEye, &n);
    out.key = std::trunc(static_cast<double>(zsum));
    return out;
}

// Faces share corners, and each distinct corner is done once through an
// index kept in the objekt: each face must still measure, to the bit, as it
// does on its own, as measure_faces_plain does it and as the plain way does
// it, also where a corner differs from its neighbour's a little or only in w,
// and where the model or the index changed after a frame.
TEST_F(Renderer, EachFaceMeasuresAsOnItsOwn) {
    struct Model {
        const char* name;
        void (*change)(objekt*);
    };
    const Model models[] = {
        {"toroid", [](objekt*) {}},
        {"corner 0 moved",
         [](objekt* o) {
             for (int i = 0; i < 144; i += 2) o->areas[i].p[0].x += 0.75f;
         }},
        {"corner 3 of another w",
         [](objekt* o) {
             for (int i = 1; i < 144; i += 3) o->areas[i].p[3].w = 2.0f;
         }},
        {"corners made one",
         [](objekt* o) {
             for (int i = 12; i < 40; ++i)
                 for (vektor& v : o->areas[i].p) v = o->areas[0].p[0];
         }},
        {"more faces", [](objekt* o) { o->number = 149; }},  // 144..149 as clear_obj left them
        {"corners not a number",
         [](objekt* o) {
             for (int i = 30; i < 50; ++i) o->areas[i].p[1].y = std::numeric_limits<float>::quiet_NaN();
         }},
        {"fewer faces", [](objekt* o) { o->number = 70; }},
        {"index slots swapped",
         [](objekt* o) { std::swap(o->corners.slot[5], o->corners.slot[6]); }},
        {"index junk", [](objekt* o) { std::memset(static_cast<void*>(&o->corners), 0x5a, sizeof o->corners); }},
        {"index count short", [](objekt* o) { o->corners.count = 3; }},
        {"index slot beyond the corners in an odd last face",  // a stale corner there with its bits
         [](objekt* o) {
             o->number = 70;
             const int beyond = o->corners.count;
             o->corners.slot[4 * 70 + 3] = static_cast<uint16_t>(beyond);
             o->corners.corner[beyond] = o->areas[70].p[3];
         }},
    };
    const matrix m = rotation(70.0f, kP1, kP2);
    for (const bool after_a_frame : {false, true})
        for (const Model& model : models) {
            SCOPED_TRACE(std::string(model.name) + (after_a_frame ? ", after a frame" : ""));
            if (after_a_frame) measure(m);  // an index for the toroid, before the change
            model.change(&obj);
            static objekt unvectorised;
            unvectorised = obj;
            solid::measure_faces_plain(&unvectorised, &kEye, &m, kF, kZoom);
            measure(m);
            const int faces = obj.number + 1;
            EXPECT_EQ(std::memcmp(obj.areapoints, unvectorised.areapoints, faces * sizeof obj.areapoints[0]), 0);
            EXPECT_EQ(std::memcmp(obj.draw_it, unvectorised.draw_it, faces * sizeof obj.draw_it[0]), 0);
            EXPECT_EQ(std::memcmp(obj.zbuffer, unvectorised.zbuffer, faces * sizeof obj.zbuffer[0]), 0);
            static objekt one;
            for (int i = 0; i <= obj.number; ++i) {
                one.number = 0;
                one.areas[0] = obj.areas[i];
                solid::measure_faces(&one, &kEye, &m, kF, kZoom);
                ASSERT_EQ(std::memcmp(obj.areapoints[i], one.areapoints[0], sizeof one.areapoints[0]), 0) << i;
                ASSERT_EQ(std::memcmp(&obj.draw_it[i], &one.draw_it[0], sizeof(float)), 0) << i;
                ASSERT_EQ(std::memcmp(&obj.zbuffer[i], &one.zbuffer[0], sizeof(double)), 0) << i;
                const Measured plain = plain_face(obj.areas[i], m);
                ASSERT_EQ(std::memcmp(obj.areapoints[i], plain.xy, sizeof plain.xy), 0) << i;
                ASSERT_EQ(std::memcmp(&obj.draw_it[i], &plain.draw_it, sizeof(float)), 0) << i;
                ASSERT_EQ(std::memcmp(&obj.zbuffer[i], &plain.key, sizeof(double)), 0) << i;
            }
            SetUp();
        }
}

// Pixels at the edges of their conversion, each as calc puts it, to the bit:
// -0 just left of or above the page, values past 32-bit integers and past
// 2^52, corners at the eye's plane, infinite and not numbers. Face i has
// corners i .. i + 3 of the table (wrapping round); their count is odd.
TEST(MeasureFaces, PixelsAsCalcPutsThem) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // f = 0 and z = 0: a corner's plane point is (x, y) times w.
    const vektor eye{-320.5f, 0.0f, -100.0f, 0.0f};
    const vektor corners[] = {
        {10.25f, 20.75f, 0.0f, 1.0f},         // on the page
        {-320.5f, 0.0f, 0.0f, 1.0f},          // x + 320 = -0.5: -0
        {0.0f, 200.5f, 0.0f, 1.0f},           // 200 - y = -0.5: -0
        {-0.25f, -0.25f, 0.0f, 1.0f},         // beside the centre
        {3e9f, -3e9f, 0.0f, 1.0f},            // past 32-bit integers
        {1.0f, 1.0f, 0.0f, 2.5e9f},           // the same by w
        {1e17f, -1e17f, 0.0f, 1.0f},          // past 2^52
        {5.0f, 5.0f, -100.0f, 1.0f},          // at the eye's plane
        {inf, 0.0f, 0.0f, 1.0f},
        {nan, 1.0f, 0.0f, 1.0f},
    };
    constexpr int kCorners = sizeof corners / sizeof corners[0];
    const matrix m = identity();
    static objekt obj, unvectorised;
    obj.number = kCorners - 1;
    for (int i = 0; i < kCorners; ++i)
        for (int k = 0; k < 4; ++k) obj.areas[i].p[k] = corners[(i + k) % kCorners];
    unvectorised = obj;
    solid::measure_faces(&obj, &eye, &m, 0.0f, 1.0f);
    solid::measure_faces_plain(&unvectorised, &eye, &m, 0.0f, 1.0f);
    for (int i = 0; i < kCorners; ++i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < 4; ++k) {
            const vektor& c = obj.areas[i].p[k];
            vektor pos;
            ring::vekXmat(&c, &m, &pos);
            const solid::screen_point s = solid::calc(&pos, &eye, c.w, 0.0f);
            EXPECT_EQ(std::memcmp(&obj.areapoints[i][2 * k], &s.x, sizeof s.x), 0) << k << ": " << s.x;
            EXPECT_EQ(std::memcmp(&obj.areapoints[i][2 * k + 1], &s.y, sizeof s.y), 0) << k << ": " << s.y;
        }
    }
    EXPECT_EQ(std::memcmp(obj.areapoints, unvectorised.areapoints, kCorners * sizeof obj.areapoints[0]), 0);
    // Which NaN a sum of two NaNs gives depends on the order a compiler puts
    // the operands in, in the plain pass too: any NaN stands for any.
    auto same = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); };
    for (int i = 0; i < kCorners; ++i) {
        EXPECT_TRUE(same(obj.draw_it[i], unvectorised.draw_it[i])) << i;
        EXPECT_TRUE(same(obj.zbuffer[i], unvectorised.zbuffer[i])) << i;
    }
    // The table's edges are met: -0, and whole values too wide for 32 bits.
    EXPECT_TRUE(std::signbit(obj.areapoints[1][0]) && obj.areapoints[1][0] == 0.0);
    EXPECT_TRUE(std::signbit(obj.areapoints[2][1]) && obj.areapoints[2][1] == 0.0);
    EXPECT_EQ(obj.areapoints[4][0], 3e9 + 320);
}

TEST_F(Renderer, DistortedScenesStayOrderedAndInRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Scene {
        const char* name;
        matrix m;
        vektor eye;
        float f, zoom;
    };
    matrix stretched = identity();
    stretched.m[2][2] = 3e37f;  // z sums beyond float's range: infinite keys
    matrix shift = identity();
    shift.m[3][2] = 4e6f;  // every key in the millions
    matrix lost = identity();
    lost.m[0][2] = nan;  // keys not a number
    const Scene scenes[] = {
        {"far axis", rotation(90.0f, {1e6f, 0, 0, 1}, {1e6f, 1, 0, 1}), kEye, kF, kZoom},
        {"shifted", shift, kEye, kF, kZoom},
        {"stretched", stretched, kEye, kF, kZoom},
        {"not a number", lost, kEye, kF, kZoom},
        {"zoom 0", identity(), kEye, kF, 0.0f},
        {"huge zoom", identity(), kEye, kF, 3e38f},
        {"eye at infinity", identity(), {inf, 0, -inf, 0}, kF, kZoom},
        {"plane at infinity", rotation(30.0f, kP1, kP2), kEye, -inf, kZoom},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        const paint_list list = measure(s.m, s.eye, s.f, s.zoom);
        bool seen[150] = {};
        for (int n = 0; n < list.count; ++n) {
            const int i = list.face[n];
            ASSERT_LE(i, 143);
            EXPECT_FALSE(seen[i]);
            seen[i] = true;
            EXPECT_GE(obj.draw_it[i], 0.0f);
            EXPECT_LE(list.color[n], 15);
            if (n > 0) {
                const int prev = list.face[n - 1];
                EXPECT_TRUE(obj.zbuffer[prev] < obj.zbuffer[i] ||
                            (obj.zbuffer[prev] == obj.zbuffer[i] && prev < i));
                EXPECT_LE(list.color[n - 1], list.color[n]);
            }
        }
        for (int i = 0; i <= 143; ++i)
            EXPECT_EQ(seen[i], obj.draw_it[i] >= 0.0f && !std::isnan(obj.zbuffer[i])) << i;
    }
    // The far axis turns the toroid a million units away: keys near 4e6,
    // spread as in any frame.
    const paint_list far = measure(scenes[0].m);
    EXPECT_GT(far.min, 3.9e6);
    EXPECT_LT(far.max - far.min, 600);
    EXPECT_EQ(painted(far), level_sweep(obj));
    // Keys that are not numbers have no depth: nothing is painted.
    EXPECT_EQ(measure(lost).count, 0);
}

// order_faces on keys set by hand, against a stable sort of the faces that
// take part: whole keys in spans up to and past what a counting of the key
// levels takes, and keys that are not whole, huge, infinite or not numbers.
TEST(OrderFaces, ByKeyThenIndexForKeysOfEveryKind) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double (*key)(int face, std::mt19937& rng);
    };
    const Case cases[] = {
        {"frame keys", [](int, std::mt19937& r) { return std::floor(std::uniform_real_distribution<double>(-77, 69)(r)); }},
        {"one key", [](int, std::mt19937&) { return 5.0; }},
        {"signed zeros", [](int i, std::mt19937&) { return i % 3 == 0 ? -0.0 : i % 3 == 1 ? 0.0 : 1.0; }},
        {"span 1022", [](int i, std::mt19937& r) { return i == 7 ? 1022.0 : std::floor(std::uniform_real_distribution<double>(0, 1022)(r)); }},
        {"span 1023", [](int i, std::mt19937&) { return i % 2 == 0 ? -3.0 : 1020.0 - i % 5; }},
        {"span 1024", [](int i, std::mt19937&) { return i % 2 == 0 ? 0.0 : 1024.0 - i % 3; }},
        {"span 1025", [](int i, std::mt19937&) { return i % 2 == 0 ? 0.0 : 1025.0 - i % 3; }},
        {"halves", [](int, std::mt19937& r) { return std::floor(std::uniform_real_distribution<double>(-20, 20)(r)) + 0.5; }},
        {"just above whole numbers", [](int i, std::mt19937&) { return i % 4 == 0 ? -1.0 : (i % 7 + 1) * 1e-20; }},
        {"millions", [](int, std::mt19937& r) { return 4e6 + std::floor(std::uniform_real_distribution<double>(0, 500)(r)); }},
        {"near 2^52", [](int i, std::mt19937&) { return 0x1p52 - 4 + i % 9; }},
        {"beyond 2^53", [](int i, std::mt19937&) { return 0x1p53 + 2.0 * (i % 5); }},
        {"below -2^52", [](int i, std::mt19937&) { return -0x1p52 - 4 + i % 9; }},
        {"infinities", [](int i, std::mt19937&) { return i % 5 == 0 ? inf : i % 5 == 1 ? -inf : double(i % 7); }},
        {"not numbers among them", [](int i, std::mt19937&) { return i % 4 == 0 ? nan : double(i % 11 - 5); }},
        {"no numbers", [](int, std::mt19937&) { return nan; }},
    };
    std::mt19937 rng(22);
    static objekt ob;
    ob.number = 143;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i <= ob.number; ++i) {
            ob.zbuffer[i] = c.key(i, rng);
            ob.draw_it[i] = i % 5 == 3 ? -1.0f : 0.0f;  // every fifth face turned away
        }
        std::vector<int> want;
        double min = std::numeric_limits<double>::infinity(), max = -min;
        for (int i = 0; i <= ob.number; ++i) {
            if (std::isnan(ob.zbuffer[i])) continue;
            min = std::min(min, ob.zbuffer[i]);
            max = std::max(max, ob.zbuffer[i]);
            if (ob.draw_it[i] >= 0.0f) want.push_back(i);
        }
        std::stable_sort(want.begin(), want.end(), [&](int a, int b) { return ob.zbuffer[a] < ob.zbuffer[b]; });
        paint_list list;
        solid::order_faces(&ob, &list);
        ASSERT_EQ(std::vector<int>(list.face, list.face + list.count), want);
        EXPECT_EQ(list.min, min);
        EXPECT_EQ(list.max, max);
        for (int n = 0; n < list.count; ++n)
            EXPECT_EQ(list.color[n], solid::key_colour(ob.zbuffer[list.face[n]], min, max)) << n;
    }
}

TEST(KeyColour, Scale) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double key, min, max;
        int color;
    };
    const Case cases[] = {
        {-77, -77, 68, 0},   {-10, -77, 68, 6},   {68, -77, 68, 15},  {67, -77, 68, 14},
        {5, 5, 5, 15},       // one key for all: the top of the scale
        {1e9, 0, 2e9, 7},    {2e9, 0, 2e9, 15},   // wide spans, no wrap
        {inf, 0, inf, 15},   {0, 0, inf, 0},      {-inf, -inf, 3, 0},
        {3, -inf, inf, 0},   {inf, -inf, inf, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(solid::key_colour(c.key, c.min, c.max), c.color)
            << c.key << " in " << c.min << ".." << c.max;
}

// Random views of random rotations: axis, angle, eye, plane and zoom.
struct RandomScene {
    matrix m;
    vektor eye;
    float f, zoom;
};

RandomScene random_scene(std::mt19937& rng) {
    std::uniform_real_distribution<float> coord(-300.0f, 300.0f);
    std::uniform_int_distribution<int> angle(-359, 359);
    const vektor p1{coord(rng), coord(rng), coord(rng), 1.0f};
    const vektor p2{coord(rng), coord(rng), coord(rng), 1.0f};
    RandomScene s;
    s.m = rotation(static_cast<float>(angle(rng)), p1, p2);
    s.eye = {coord(rng), coord(rng), coord(rng) - 300.0f, 0.0f};
    s.f = std::uniform_real_distribution<float>(-50.0f, 400.0f)(rng);
    s.zoom = std::uniform_real_distribution<float>(0.1f, 3.0f)(rng);
    return s;
}

TEST_F(Renderer, OrderAndColoursMatchTheLevelSweep) {
    std::mt19937 rng(4);
    for (int n = 0; n < 2000; ++n) {
        const RandomScene s = random_scene(rng);
        const paint_list list = measure(s.m, s.eye, s.f, s.zoom);
        ASSERT_EQ(painted(list), level_sweep(obj)) << "scene " << n;
    }
}

// project on the graphics page against the level sweep painted straight onto
// a page of its own.
TEST_F(Renderer, ProjectPaintsWhatTheLevelSweepPaints) {
    setenv("BGIPATH", RING_BIN_DIR, 1);
    pc::HeadlessHost host;
    const int status = pc::run_program(&host, [this] {
        int gdriver = pc::VGA, gmode = pc::VGAMED;
        pc::initgraph(&gdriver, &gmode, RING_BIN_DIR);
        if (pc::graphresult() != pc::grOk) return 1;
        std::mt19937 rng(7);
        static pc::Page reference;
        for (int n = 0; n < 200; ++n) {
            const RandomScene s = random_scene(rng);
            pc::cleardevice();
            solid::project(&obj, &s.eye, &s.m, s.f, s.zoom);
            pc::page_clear(&reference, 0);
            for (const Painted& p : level_sweep(obj))
                pc::page_fillpoly(&reference, 4, obj.areapoints[p.face], p.color, p.color);
            const pc::Page& page = pc::graph_page(pc::graph_active_page());
            if (std::memcmp(page.px, reference.px, sizeof page.px) != 0) {
                ADD_FAILURE() << "scene " << n << " paints differently";
                return 2;
            }
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace

namespace {

// A frame's faces painted one at a time in the renderer's order, each fill
// and outline in its colour, onto a copy of what lay under them.
void paint_in_turn(const objekt& ob, const pc::Page& under, pc::Page* out) {
    *out = under;
    paint_list list;
    solid::order_faces(&ob, &list);
    for (int n = 0; n < list.count; ++n)
        pc::page_fillpoly(out, 4, ob.areapoints[list.face[n]], list.color[n], list.color[n]);
}

}  // namespace

// project over the axis line against the faces painted one by one: random
// views, views far off or through the eye's plane, and degenerate models.
TEST_F(Renderer, ProjectPaintsEachFrameAsFacesInTurnOverTheAxis) {
    setenv("BGIPATH", RING_BIN_DIR, 1);
    const float inf = std::numeric_limits<float>::infinity();
    pc::HeadlessHost host;
    const int status = pc::run_program(&host, [&] {
        int gdriver = pc::VGA, gmode = pc::VGAMED;
        pc::initgraph(&gdriver, &gmode, RING_BIN_DIR);
        if (pc::graphresult() != pc::grOk) return 1;
        std::vector<RandomScene> scenes;
        std::mt19937 rng(12);
        for (int n = 0; n < 150; ++n) scenes.push_back(random_scene(rng));
        matrix stretched = identity();
        stretched.m[2][2] = 3e37f;
        const vektor inside{10.0f, 45.0f, 5.0f, 0.0f};  // in the tube: corners behind the eye
        const RandomScene odd[] = {
            {rotation(90.0f, {1e6f, 0, 0, 1}, {1e6f, 1, 0, 1}), kEye, kF, kZoom},
            {stretched, kEye, kF, kZoom},
            {identity(), kEye, kF, 0.0f},
            {identity(), kEye, kF, 3e38f},
            {rotation(30.0f, kP1, kP2), kEye, -inf, kZoom},
            {identity(), {40.0f, 50.0f, 15.0f, 0.0f}, kF, kZoom},  // corners on the eye's plane
            {rotation(75.0f, kP1, kP2), inside, kF, kZoom},
            {rotation(75.0f, kP1, kP2), inside, 2000.0f, 40.0f},
            {rotation(200.0f, kP1, kP2), {0.0f, 0.0f, -60.0f, 0.0f}, 300.0f, 9.0f},
        };
        scenes.insert(scenes.end(), std::begin(odd), std::end(odd));
        static pc::Page under, want;
        for (size_t n = 0; n <= scenes.size(); ++n) {
            if (n == scenes.size()) {  // every face a point at the origin
                obj.number = 149;
                solid::clear_obj(&obj);
            }
            const RandomScene& s = scenes[std::min(n, scenes.size() - 1)];
            pc::cleardevice();
            const vektor p1{-40.0f, -20.0f, -50.0f + n, 1.0f};
            const solid::screen_point a = solid::calc(&p1, &s.eye, s.zoom, s.f);
            const solid::screen_point b = solid::calc(&kP2, &s.eye, s.zoom, s.f);
            pc::setcolor(10);
            pc::line(a.x, a.y, b.x, b.y);
            under = pc::graph_page(pc::graph_active_page());
            solid::project(&obj, &s.eye, &s.m, s.f, s.zoom);
            paint_in_turn(obj, under, &want);
            const pc::Page& page = pc::graph_page(pc::graph_active_page());
            if (std::memcmp(page.px, want.px, sizeof page.px) != 0) {
                ADD_FAILURE() << "scene " << n << " paints differently";
                return 2;
            }
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
}
