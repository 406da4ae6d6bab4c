// The shaded viewer: its whole life from start-up to quit.
#pragma once

namespace solid {

// Returns 0 after q; 1 after a failed graphics start-up.
int viewer_main();

}  // namespace solid
