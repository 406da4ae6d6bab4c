// Text from outside (a file name, an argument) made safe to quote in a
// message on a terminal: its control characters show as '?'.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// C0 controls, DEL and the C1 controls in their UTF-8 form (U+0080..U+009F,
// which some terminals obey as escapes) each become one '?'; everything else,
// other UTF-8 included, stays as it is.
std::string printable(std::string_view s);

// The same for at most about max bytes of s: a longer one is cut before a
// character that starts past max bytes, and "..." follows, so that a huge
// value gives a message of one short line.
std::string printable(std::string_view s, size_t max);

}  // namespace pc
