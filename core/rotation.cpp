// The matrix that turns points about the line through two points: move P1
// to the origin, turn the axis onto z, turn about z, and undo the first steps.
#include <cmath>

#include "core/geometry.h"

namespace ring {

namespace {

constexpr double kPi = 3.141592653589793;

float fsqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }

}  // namespace

void init_rot_matrix(float angle, const vektor* p1, const vektor* p2, matrix* rotmat) {
    float rx = p2->x - p1->x;
    float ry = p2->y - p1->y;
    float rz = p2->z - p1->z;
    // An axis parallel to x (or P1 = P2) would leave b = c = 0 and d = 0:
    // tilt it a little in y instead.
    if (p2->y == p1->y && p2->z == p1->z) ry = 0.0001f;

    float l = fsqrt(rx * rx + ry * ry + rz * rz);
    if (!(static_cast<double>(l) >= 0.0001)) l = 0.0001f;  // NaN counts as too short

    const float a = rx / l, b = ry / l, c = rz / l;
    const float d = fsqrt(b * b + c * c);
    const float ad = a * a + d * d;
    const float bc = b * b + c * c;

    const float gamma = static_cast<float>(angle / 180.0 * kPi);
    const float cosi = static_cast<float>(std::cos(static_cast<double>(gamma)));
    const float sinu = static_cast<float>(std::sin(static_cast<double>(gamma)));

    const matrix trans = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-p1->x, -p1->y, -p1->z, 1}}};
    const matrix rotx = {{{1, 0, 0, 0}, {0, c / d, b / d, 0}, {0, -b / d, c / d, 0}, {0, 0, 0, 1}}};
    const matrix roty = {{{d, 0, a, 0}, {0, 1, 0, 0}, {-a, 0, d, 0}, {0, 0, 0, 1}}};
    const matrix rotz = {{{cosi, sinu, 0, 0}, {-sinu, cosi, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // Exact inverses, not transposes: they differ when the axis was too short.
    const matrix iroty = {{{d / ad, 0, -a / ad, 0}, {0, 1, 0, 0}, {a / ad, 0, d / ad, 0}, {0, 0, 0, 1}}};
    const matrix irotx = {{{1, 0, 0, 0},
                      {0, d * c / bc, -b * d / bc, 0},
                      {0, b * d / bc, d * c / bc, 0},
                      {0, 0, 0, 1}}};
    const matrix itrans = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {p1->x, p1->y, p1->z, 1}}};

    matrix mat1, mat2, mat3;
    matXmat(&trans, &rotx, &mat1);
    matXmat(&mat1, &roty, &mat2);
    matXmat(&iroty, &irotx, &mat1);
    matXmat(&mat1, &itrans, &mat3);
    matXmat(&mat2, &rotz, &mat1);
    matXmat(&mat1, &mat3, rotmat);
}

}  // namespace ring
