// Points, directions and 4 x 4 matrices of the models, and their products.
#pragma once

namespace ring {

// A point (w = 1) or a direction (w = 0); nothing ever divides by w.
struct vektor {
    float x, y, z, w;
};

// Row-major; points are row vectors multiplied from the left (v' = v * M),
// so a translation sits in row 3 and A * B applied to a point does A first.
struct matrix {
    float m[4][4];
};

// All zero except m[3][3] = 1. Not the identity.
void clear_mat(matrix* a);

// c = a * b. Each element is summed in double and rounded to float once.
// c must not alias a. Inline: the renderers turn every corner with it, and
// drop what they do not read.
inline void vekXmat(const vektor* a, const matrix* b, vektor* c) {
    // Products of two floats are exact in double, so only the sum rounds.
    const double x = a->x, y = a->y, z = a->z, w = a->w;
    const auto& m = b->m;
    c->x = static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0] + w * m[3][0]);
    c->y = static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1] + w * m[3][1]);
    c->z = static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2] + w * m[3][2]);
    c->w = static_cast<float>(x * m[0][3] + y * m[1][3] + z * m[2][3] + w * m[3][3]);
}

// c = a * b. c must not alias a or b.
void matXmat(const matrix* a, const matrix* b, matrix* c);

// Rotation by angle degrees (right-hand rule about P1 -> P2) about the line
// through p1 and p2. Only x, y, z of the points are read.
void init_rot_matrix(float angle, const vektor* p1, const vektor* p2, matrix* rotmat);

}  // namespace ring
