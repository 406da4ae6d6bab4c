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
    if (mag <= 99999.0) {
        // Up to five digits, written out by hand: the panel shows seven
        // numbers a frame, and a formatted print costs more than the digits.
        char digits[5];
        int n = 0;
        for (long v = static_cast<long>(mag); n == 0 || v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
        for (int i = 0; i < n; ++i) str[i] = digits[n - 1 - i];
        str[n] = '\0';
        return;
    }
    char text[32];  // formatted here, then at most five characters copied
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
