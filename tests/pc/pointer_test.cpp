// Pointer input as key codes: what a drag, the wheel and a pinch give, and
// how the keys are paced through the queue.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "pc/keys.h"
#include "pc/pointer.h"

namespace {

// d/m/u: down, move, up of contact id at x, y; w: wheel; c: Ctrl+wheel;
// f: one frame in which the program reads a key; W: a frame in which it
// waits (help page, prompt); x: contacts lost.
struct Ev {
    char kind;
    int id = 0;
    float x = 0, y = 0;
};

Ev down(float x, float y, int id = 0) { return {'d', id, x, y}; }
Ev move(float x, float y, int id = 0) { return {'m', id, x, y}; }
Ev up(int id = 0) { return {'u', id}; }
Ev wheel(float n) { return {'w', 0, n}; }
Ev ctrl_wheel(float n) { return {'c', 0, n}; }
Ev frame() { return {'f'}; }
Ev waiting() { return {'W'}; }

// One letter a key: L R U D for the cursor keys, < > for Page Up and Down,
// the zoom codes as themselves, ? for anything else.
std::string name(pc::KeyQueue* q) {
    const uint8_t c = q->pop();
    if (c != 0) return std::string(1, static_cast<char>(c));
    switch (q->pop()) {
        case 75: return "L";
        case 77: return "R";
        case 72: return "U";
        case 80: return "D";
        case 73: return "<";
        case 81: return ">";
        default: return "?";
    }
}

// The program's side: each frame it reads what the queue holds.
std::string read_frame(pc::Pointer* p, pc::KeyQueue* q, bool waiting) {
    p->frame(q, waiting);
    std::string got;
    while (!q->empty()) got += name(q);
    return got;
}

std::string run(const std::vector<Ev>& events, pc::PointerKeys keys = {'Z', 'z'}) {
    pc::Pointer p(keys);
    pc::KeyQueue q;
    std::string got;
    for (const Ev& e : events) {
        switch (e.kind) {
            case 'd': p.down(e.id, e.x, e.y); break;
            case 'm': p.move(e.id, e.x, e.y); break;
            case 'u': p.up(e.id); break;
            case 'w': p.wheel(e.x, false); break;
            case 'c': p.wheel(e.x, true); break;
            case 'x': p.cancel(); break;
            case 'f': got += read_frame(&p, &q, false) + "|"; break;
            case 'W': got += read_frame(&p, &q, true) + "|"; break;
        }
    }
    // Then frames until nothing more comes.
    for (int i = 0; i < 200; ++i) got += read_frame(&p, &q, false);
    return got;
}

}  // namespace

TEST(Pointer, DragsWheelAndPinchGiveTheirKeys) {
    const float s = pc::Pointer::kStep;
    const struct {
        const char* what;
        std::vector<Ev> events;
        std::string want;
    } cases[] = {
        {"a click is not a key", {down(0.5f, 0.5f), up()}, ""},
        {"less than a step", {down(0.5f, 0.5f), move(0.5f - 0.9f * s, 0.5f), up()}, ""},
        {"left by ten and a half steps", {down(0.8f, 0.5f), move(0.8f - 10.5f * s, 0.5f), up()},
         "LLLLLLLLLL"},
        {"right in small moves add up",
         {down(0.2f, 0.5f), move(0.2f + 0.6f * s, 0.5f), move(0.2f + 1.2f * s, 0.5f),
          move(0.2f + 2.1f * s, 0.5f), up()},
         "RR"},
        // The picture is 4:3: a step down is a twentieth of the width too.
        {"down by three steps", {down(0.5f, 0.1f), move(0.5f, 0.1f + 3.5f * s * 4 / 3), up()}, "DDD"},
        {"up by two steps", {down(0.5f, 0.9f), move(0.5f, 0.9f - 2.5f * s * 4 / 3), up()}, "UU"},
        {"diagonal takes turns", {down(0.2f, 0.2f), move(0.2f + 2.5f * s, 0.2f + 2.5f * s * 4 / 3), up()},
         "RDRD"},
        {"a press outside the picture is not a drag", {down(1.2f, 0.5f), move(0.2f, 0.5f), up()}, ""},
        {"a held drag goes on outside the picture", {down(0.1f, 0.5f), move(-2.5f * s, 0.5f), up()},
         "LLLL"},
        {"wheel away from the user is Page Up", {wheel(2)}, "<<"},
        {"wheel toward the user is Page Down", {wheel(-1)}, ">"},
        {"half notches add up", {wheel(-0.5f), wheel(-0.6f)}, ">"},
        {"Ctrl+wheel zooms", {ctrl_wheel(1), frame(), ctrl_wheel(-2)}, "Z|zz"},
        {"fingers spread zoom in",
         {down(0.45f, 0.5f, 1), down(0.55f, 0.5f, 2), move(0.35f, 0.5f, 1), move(0.65f, 0.5f, 2), up(1),
          up(2)},
         // 0.1 to 0.3 apart is three times: log 3 / log 1.25 is 4.9
         "ZZZZ"},
        {"fingers closed zoom out",
         {down(0.2f, 0.5f, 1), down(0.8f, 0.5f, 2), move(0.4f, 0.5f, 1), move(0.6f, 0.5f, 2)}, "zzzz"},
        {"two fingers moving together neither drag nor zoom",
         {down(0.3f, 0.5f, 1), down(0.7f, 0.5f, 2), move(0.25f, 0.5f, 1), move(0.65f, 0.5f, 2),
          move(0.2f, 0.5f, 1), move(0.6f, 0.5f, 2)},
         ""},
        {"the finger that stays drags from where it is",
         {down(0.4f, 0.5f, 1), down(0.6f, 0.5f, 2), up(1), move(0.6f - 1.5f * s, 0.5f, 2)}, "L"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.events), c.want) << c.what;
}

TEST(Pointer, ZoomGivesTheProgramsOwnCodes) {
    EXPECT_EQ(run({ctrl_wheel(1), frame(), ctrl_wheel(-1)}, {'+', '-'}), "+|-");
    EXPECT_EQ(run({ctrl_wheel(2)}, {'+', '-'}), "++");
    EXPECT_EQ(run({ctrl_wheel(1), wheel(1)}, {}), "<") << "a program without zoom gets nothing for it";
}

TEST(Pointer, KeysArePacedOneAFrame) {
    const float s = pc::Pointer::kStep;
    // Three steps at once come one a frame.
    EXPECT_EQ(run({down(0.8f, 0.5f), move(0.8f - 3.5f * s, 0.5f), frame(), frame(), frame(), frame()}),
                  "L|L|L||");
    // A drag far beyond the picture keeps no more than the queue holds.
    EXPECT_EQ(run({down(0.5f, 0.5f), move(-100.0f, 0.5f)}),
              std::string(pc::Pointer::kMaxPending, 'L'));
}

TEST(Pointer, AReversalDropsWhatWasKeptForTheOldWay) {
    const float s = pc::Pointer::kStep;
    // Eight steps left, two given, then back right by three: the six left
    // still kept are dropped and the hand's three steps right follow.
    EXPECT_EQ(run({down(0.8f, 0.5f), move(0.8f - 8.5f * s, 0.5f), frame(), frame(),
                   move(0.8f - 4.6f * s, 0.5f), up()}),
              "L|L|RRR");
    // Wheel and Ctrl+wheel the same.
    EXPECT_EQ(run({ctrl_wheel(1), ctrl_wheel(-1)}), "z");
    EXPECT_EQ(run({wheel(3), frame(), wheel(-1)}), "<|>");
}

TEST(Pointer, NothingWhileTheProgramWaits) {
    const float s = pc::Pointer::kStep;
    // Kept keys are dropped when the program starts to wait, and a drag
    // during the wait counts from where it stands when the wait ends.
    EXPECT_EQ(run({down(0.8f, 0.5f), move(0.8f - 4.5f * s, 0.5f), frame(), waiting(),
                   move(0.8f - 7.5f * s, 0.5f), waiting(), move(0.8f - 8.6f * s, 0.5f), up()}),
              "L|||L");
    EXPECT_EQ(run({wheel(2), ctrl_wheel(1), waiting()}), "|");
}

TEST(Pointer, KeyboardKeysGoFirst) {
    pc::Pointer p({'Z', 'z'});
    pc::KeyQueue q;
    p.wheel(1, false);
    q.push('a');
    p.frame(&q, false);
    EXPECT_EQ(q.size(), 1) << "a pointer key waits for an empty queue";
    q.pop();
    p.frame(&q, false);
    EXPECT_EQ(q.size(), 2);
}

TEST(Pointer, NonsenseCoordinatesAreHarmless) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(run({down(nan, 0.5f), move(0.0f, 0.5f)}), "");
    EXPECT_EQ(run({down(0.5f, 0.5f), move(inf, 0.5f), move(nan, nan), up()}), "");
    EXPECT_EQ(run({down(0.5f, 0.5f, 1), down(0.5f, 0.5f, 2), move(0.6f, 0.5f, 2)}), "")
        << "two fingers on one spot";
    EXPECT_EQ(run({wheel(inf), wheel(nan), ctrl_wheel(-inf)}), "");
}
