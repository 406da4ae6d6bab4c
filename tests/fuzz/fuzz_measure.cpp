// Holds solidring's measuring of faces in vector lanes to the plain pass,
// frame after frame: the same pixels, facing values, depth keys and corner
// index, to the bit, for any model (the toroid or corners of any value), any
// index left in the objekt, and any rotation, eye, plane distance and zoom,
// huge, infinite and not a number among them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/geometry.h"
#include "pc/isa.h"
#include "solidring/model.h"
#include "solidring/render.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using ring::matrix;
using ring::vektor;
using solid::objekt;

vektor any_vektor(fuzz::EdgeInput& in) {
    vektor v;
    v.x = in.any_float();
    v.y = in.any_float();
    v.z = in.any_float();
    v.w = in.any_float();
    return v;
}

// A rotation as the viewer makes one, or any matrix at all.
matrix any_matrix(fuzz::EdgeInput& in) {
    matrix m;
    if (in.byte() & 1) {
        const float angle = in.any_float();
        const vektor p1 = any_vektor(in), p2 = any_vektor(in);
        ring::init_rot_matrix(angle, &p1, &p2, &m);
    } else {
        for (auto& row : m.m)
            for (float& e : row) e = in.any_float();
    }
    return m;
}

// Which NaN an operation on two NaNs gives depends on the order of its
// operands, which the compiler picks in the plain pass too: any NaN is any.
template <class T>
bool same(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

void expect_same(const objekt& lanes, const objekt& plain, int frame) {
    const int faces = std::min(plain.number, solid::kMaxAreas - 1) + 1;
    auto fail = [&](const char* what, int i) {
        std::fprintf(stderr, "frame %d, %d faces: %s of face %d differs\n", frame, faces, what, i);
        std::abort();
    };
    for (int i = 0; i < faces; ++i) {
        for (int k = 0; k < 8; ++k)
            if (!same(lanes.areapoints[i][k], plain.areapoints[i][k])) fail("a pixel", i);
        if (!same(lanes.draw_it[i], plain.draw_it[i])) fail("the facing value", i);
        if (!same(lanes.zbuffer[i], plain.zbuffer[i])) fail("the key", i);
    }
    const solid::corner_index &a = lanes.corners, &b = plain.corners;
    if (faces > 0 && (a.count != b.count || std::memcmp(a.slot, b.slot, sizeof(a.slot[0]) * 4 * faces) != 0 ||
                      (b.count > 0 && b.count <= 4 * faces &&
                       std::memcmp(a.corner, b.corner, sizeof(a.corner[0]) * b.count) != 0)))
        fail("the corner index", -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static objekt model, lanes, plain;
    fuzz::EdgeInput in(data, size);

    // The model: the toroid with some corners changed, or faces whose
    // corners come from a few of any value (so that faces share corners).
    const uint8_t kind = in.byte();
    if (kind & 1) {
        solid::clear_obj(&model);
        solid::define_toroid(&model);
        for (int n = in.byte() % 16; n > 0; --n) {
            vektor& v = model.areas[in.in_range(0, 143)].p[in.byte() % 4];
            (&v.x)[in.byte() % 4] = in.any_float();
        }
    } else {
        vektor pool[8];
        for (vektor& v : pool) v = any_vektor(in);
        const int faces = static_cast<int>(in.in_range(1, solid::kMaxAreas, {2, 144}));
        for (int i = 0; i < faces; ++i)
            for (vektor& v : model.areas[i].p) v = pool[in.byte() % 8];
    }
    model.number = static_cast<int>(in.in_range(-2, solid::kMaxAreas + 2, {0, 1, 71, 143, solid::kMaxAreas - 1}));
    // The index the objekt comes with: none, or junk of any count and slots.
    std::memset(static_cast<void*>(&model.corners), 0, sizeof model.corners);
    if (kind & 2) {
        solid::corner_index& ix = model.corners;
        ix.count = static_cast<int>(in.in_range(-1, 4 * solid::kMaxAreas + 1, {1, 2, 3, 4, 575, 576}));
        for (uint16_t& s : ix.slot) s = static_cast<uint16_t>(in.byte() % 8 == 0 ? in.in_range(0, 601, {575, 576}) : &s - ix.slot);
        for (int n = 0; n < 8; ++n) ix.corner[in.in_range(0, 4 * solid::kMaxAreas - 1, {0, 575, 576})] = any_vektor(in);
    }
    std::memcpy(static_cast<void*>(&lanes), &model, sizeof model);
    std::memcpy(static_cast<void*>(&plain), &model, sizeof model);

    // Frames: each may change a corner first, as an edited model would.
    const pc::Isa before = pc::isa();
    for (int frame = 0; frame < 3; ++frame) {
        const matrix m = any_matrix(in);
        const vektor eye = any_vektor(in);
        const float f = in.any_float(), zoom = in.any_float();
        if (frame > 0 && in.byte() % 4 == 0) {
            const long long face = in.in_range(0, solid::kMaxAreas - 1), corner = in.byte() % 4;
            lanes.areas[face].p[corner] = plain.areas[face].p[corner] = any_vektor(in);
        }
        pc::use_isa(pc::Isa::sse2);
        solid::measure_faces(&lanes, &eye, &m, f, zoom);
        solid::measure_faces_plain(&plain, &eye, &m, f, zoom);
        expect_same(lanes, plain, frame);
        if (in.empty()) break;
    }
    pc::use_isa(before);
    return 0;
}
