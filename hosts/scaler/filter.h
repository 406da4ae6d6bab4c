// The filters that make the 640 x 350 page a 4:3 picture; the command line
// names them, the scaler draws them.
#pragma once

namespace pc {

// How the 640 x 350 page becomes the 4:3 picture in the window.
enum class Filter {
    Sharp,    // whole factors with nearest, the rest blended at the edges
    Nearest,  // nearest source pixel
    Integer,  // whole factors only, black around
};

}  // namespace pc
