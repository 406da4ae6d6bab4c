// The digits of a panel number: the integer part of the magnitude, in at
// most five characters.
#include "core/numtext.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace ring {

void my_convert(float value, char* str) {
    if (std::isnan(value)) {
        std::memcpy(str, "nan", 4);
        return;
    }
    if (std::isinf(value)) {
        std::memcpy(str, "inf", 4);
        return;
    }
    const double mag = std::trunc(std::fabs(static_cast<double>(value)));
    char text[32];  // formatted here, then at most five characters copied
    if (mag <= 99999.0) {
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(mag));
        std::snprintf(str, 6, "%.5s", text);
        return;
    }
    // Beyond five digits: leading digits and a power of ten, truncated so the
    // text never claims more than the value holds ("1.2e5" for 129999).
    int exp = static_cast<int>(std::floor(std::log10(mag)));
    double lead = mag / std::pow(10.0, exp);
    if (lead >= 10.0) {  // log10 rounded up across a power of ten
        lead /= 10.0;
        ++exp;
    } else if (lead < 1.0) {
        lead *= 10.0;
        --exp;
    }
    const int d1 = static_cast<int>(lead);
    if (exp < 10) {
        const int d2 = static_cast<int>((lead - d1) * 10.0);
        std::snprintf(text, sizeof text, "%d.%de%d", d1, d2 > 9 ? 9 : d2, exp);
    } else {
        std::snprintf(text, sizeof text, "%de%d", d1, exp);
    }
    std::snprintf(str, 6, "%.5s", text);
}

}  // namespace ring
