// The three standard streams made safe to use before anything else opens a
// file, a socket or a display.
#pragma once

namespace pc {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// the next file opened (the X connection, a screenshot) cannot take its
// number and receive what was meant for the user. The first line of a
// program's main.
void open_std_streams();

}  // namespace pc
