// The reference for the paint order: a pass over the faces for every key
// level from the smallest to the largest, as the renderer's design states it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "solidring/model.h"

namespace solidtest {

struct Painted {
    int face;
    int color;
    bool operator==(const Painted&) const = default;
};

// Each face that passes the normal test is drawn at the first level that
// reaches its key, in the float colour of that level. Only for frames whose
// keys are numbers and span a modest range.
inline std::vector<Painted> level_sweep(const solid::objekt& ob) {
    int64_t min = std::numeric_limits<int64_t>::max();
    int64_t max = std::numeric_limits<int64_t>::min();
    int64_t key[solid::kMaxAreas];
    for (int i = 0; i <= ob.number; ++i) {
        key[i] = static_cast<int64_t>(ob.zbuffer[i]);
        min = std::min(min, key[i]);
        max = std::max(max, key[i]);
    }
    std::vector<Painted> out;
    bool drawn[solid::kMaxAreas] = {};
    for (int64_t level = min; level <= max; ++level) {
        const float color = static_cast<float>(static_cast<float>(level - min) /
                                               static_cast<float>(max - min) * 15.0);
        for (int i = 0; i <= ob.number; ++i)
            if (ob.draw_it[i] >= 0.0f && key[i] <= level && !drawn[i]) {
                drawn[i] = true;
                out.push_back({i, static_cast<int>(color)});
            }
    }
    return out;
}

}  // namespace solidtest
