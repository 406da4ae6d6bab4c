// The digits that the info panels print for a number.
#pragma once

namespace ring {

// Writes the integer part of |value| as decimal digits, at most five
// characters and a terminator (6 bytes): all digits up to 99999, a short
// exponent form ("1.2e5", "3e38") above, "inf" or "nan" for non-finite
// values. The panel draws the sign itself.
void my_convert(float value, char* str);

}  // namespace ring
