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
// c must not alias a.
void vekXmat(const vektor* a, const matrix* b, vektor* c);

// c = a * b. c must not alias a or b.
void matXmat(const matrix* a, const matrix* b, matrix* c);

// Rotation by angle degrees (right-hand rule about P1 -> P2) about the line
// through p1 and p2. Only x, y, z of the points are read.
void init_rot_matrix(float angle, const vektor* p1, const vektor* p2, matrix* rotmat);

}  // namespace ring
