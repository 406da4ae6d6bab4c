// The wireframe viewer: its whole life from start-up to quit.
#pragma once

namespace wire {

// The two build settings that tell wirering and wirering-b apart.
struct Settings {
    int gdriver;        // 9 (VGA) for wirering, 3 (EGA) for wirering-b
    unsigned sections;  // tube rings and segments per ring: 6, or 12
};

// Returns 0 after q; 1 after a failed graphics start-up.
int viewer_main(const Settings& settings);

}  // namespace wire
