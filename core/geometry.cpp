// Clearing and multiplying matrices, each element of a product summed in
// double and rounded to float once.
#include "core/geometry.h"

namespace ring {

void clear_mat(matrix* a) {
    for (auto& row : a->m)
        for (float& e : row) e = 0.0f;
    a->m[3][3] = 1.0f;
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
