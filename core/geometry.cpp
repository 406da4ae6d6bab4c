// Products of vectors and matrices, each element summed in double and
// rounded to float once.
#include "core/geometry.h"

namespace ring {

void clear_mat(matrix* a) {
    for (auto& row : a->m)
        for (float& e : row) e = 0.0f;
    a->m[3][3] = 1.0f;
}

void vekXmat(const vektor* a, const matrix* b, vektor* c) {
    // Products of two floats are exact in double, so only the sum rounds.
    const double x = a->x, y = a->y, z = a->z, w = a->w;
    const auto& m = b->m;
    c->x = static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0] + w * m[3][0]);
    c->y = static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1] + w * m[3][1]);
    c->z = static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2] + w * m[3][2]);
    c->w = static_cast<float>(x * m[0][3] + y * m[1][3] + z * m[2][3] + w * m[3][3]);
}

void matXmat(const matrix* a, const matrix* b, matrix* c) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(a->m[i][k]) * b->m[k][j];
            c->m[i][j] = static_cast<float>(sum);
        }
}

}  // namespace ring
