// SDL events as xdotool and a real keyboard deliver them, turned into PC key codes.
#include "hosts/window/window_keys.h"
#include "tests/hosts/x11_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a key press with every other field zero. The modifiers in mod are just what SDL claims
// for this press; a separate event for the modifier key itself, or an X event with its own state,
// has to be fed as well where a test needs it.
SDL_Event down(SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
}

// Builds the event SDL sends for typed characters, apart from the key press. The bytes are copied
// into the event, cut to its fixed buffer and terminated, so malformed UTF-8 passes through
// unchanged for the tests that need it.
SDL_Event text(const char* utf8) {
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

// The shift key itself goes down first, as xdotool sends it.
const SDL_Event kShiftDown = down(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
const SDL_Event kAltDown = down(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);

// Feeds the events in order to a new SdlKeys and a new queue, then drains the queue, so no held
// pause, pending text or X state leaks from one case to the next. The actions feed() returns are
// ignored: a key that belongs to the host shows up here just as an absence of codes.
std::vector<int> codes_of(const std::vector<SDL_Event>& events) {
    pc::SdlKeys keys;
    pc::KeyQueue queue;
    for (const SDL_Event& e : events) keys.feed(e, &queue);
    std::vector<int> out;
    while (!queue.empty()) out.push_back(queue.pop());
    return out;
}

// One row of the table: the events in the order they arrive and the complete queue content
// expected after them. An empty codes list means that nothing reaches the program. The name
// becomes part of the test's name, so it has to be unique and made of letters and digits.
struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<int> codes;
};

class SdlKeysTable : public ::testing::TestWithParam<Case> {};

TEST_P(SdlKeysTable, GivesThePcCodes) {
    EXPECT_EQ(codes_of(GetParam().events), GetParam().codes);
}

const Uint16 kNum = KMOD_NUM;
// Lock states ride along in mod beside the real modifiers. F2 with both locks must still give 0 60
// and Ctrl+C still 3, while Num Lock alone decides whether keypad 8 is Up (0 72) or leaves the
// digit to its text (56).
const Uint16 kLocks = KMOD_NUM | KMOD_CAPS;

// A key without a character takes two queue entries, a 0 and then its code, while a character
// takes one. Modifiers change the second entry: F1 gives 84 with Shift and 94 with Ctrl. In
// AltXThenY, Alt+X queues 0 45 from the key press, its text "x" is dropped, and the later "y"
// still arrives as 121, so the dropping must end with that one text. In Overlong, the bytes C0 BC
// would decode to 0x3C, a "<", if the decoder took them; they must give nothing, and the Q after
// them must still come through as 81.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeysTable,
    ::testing::Values(
        Case{"Right", {down(SDLK_RIGHT, SDL_SCANCODE_RIGHT)}, {0, 77}},
        Case{"Left", {down(SDLK_LEFT, SDL_SCANCODE_LEFT)}, {0, 75}},
        Case{"Up", {down(SDLK_UP, SDL_SCANCODE_UP)}, {0, 72}},
        Case{"Down", {down(SDLK_DOWN, SDL_SCANCODE_DOWN)}, {0, 80}},
        Case{"PageUp", {down(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP)}, {0, 73}},
        Case{"PageDown", {down(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN)}, {0, 81}},
        Case{"CtrlRight", {down(SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LCTRL)}, {0, 116}},
        Case{"F2", {down(SDLK_F2, SDL_SCANCODE_F2)}, {0, 60}},
        Case{"AltF10", {kAltDown, down(SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT)}, {0, 113}},
        Case{"ShiftF1", {kShiftDown, down(SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT)}, {0, 84}},
        Case{"CtrlF1", {down(SDLK_F1, SDL_SCANCODE_F1, KMOD_RCTRL)}, {0, 94}},
        Case{"F12", {down(SDLK_F12, SDL_SCANCODE_F12)}, {0, 134}},
        Case{"LocksDoNotCount", {down(SDLK_F2, SDL_SCANCODE_F2, kLocks)}, {0, 60}},
        Case{"CtrlC", {down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL)}, {3}},
        Case{"CtrlCWithLocks", {down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | kLocks)}, {3}},
        Case{"Enter", {down(SDLK_RETURN, SDL_SCANCODE_RETURN)}, {13}},
        Case{"KeypadEnter", {down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kNum)}, {13}},
        Case{"Escape", {down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}, {27}},
        Case{"Backspace", {down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)}, {8}},
        Case{"Tab", {down(SDLK_TAB, SDL_SCANCODE_TAB)}, {9}},
        Case{"ShiftTab", {kShiftDown, down(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT)}, {0, 15}},
        // A character comes once, from its text, never from its key as well.
        Case{"Space", {down(SDLK_SPACE, SDL_SCANCODE_SPACE), text(" ")}, {32}},
        Case{"ShiftQ", {kShiftDown, down(SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT), text("Q")}, {81}},
        Case{"Less", {kShiftDown, down(SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_LSHIFT), text("<")}, {60}},
        Case{"Hash", {kShiftDown, down(SDLK_3, SDL_SCANCODE_3, KMOD_LSHIFT), text("#")}, {35}},
        Case{"PlusWithCapsLock", {down(SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LSHIFT | KMOD_CAPS), text("+")}, {43}},
        Case{"Typed25",
             {down(SDLK_2, SDL_SCANCODE_2), text("2"), down(SDLK_5, SDL_SCANCODE_5), text("5")},
             {50, 53}},
        // Alt and Ctrl keys gave their code from the key; the text SDL sends
        // after them is dropped, and only that text.
        Case{"AltX", {kAltDown, down(SDLK_x, SDL_SCANCODE_X, KMOD_LALT), text("x")}, {0, 45}},
        Case{"AltXThenY",
             {kAltDown, down(SDLK_x, SDL_SCANCODE_X, KMOD_LALT), text("x"), down(SDLK_y, SDL_SCANCODE_Y),
              text("y")},
             {0, 45, 121}},
        Case{"Alt1", {down(SDLK_1, SDL_SCANCODE_1, KMOD_RALT), text("1")}, {0, 120}},
        Case{"CtrlCThenQ",
             {down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL), down(SDLK_q, SDL_SCANCODE_Q), text("q")},
             {3, 113}},
        // Keypad: navigation without Num Lock, text with it.
        Case{"KeypadUp", {down(SDLK_KP_8, SDL_SCANCODE_KP_8)}, {0, 72}},
        Case{"KeypadHome", {down(SDLK_KP_7, SDL_SCANCODE_KP_7)}, {0, 71}},
        Case{"KeypadPgDn", {down(SDLK_KP_3, SDL_SCANCODE_KP_3)}, {0, 81}},
        Case{"KeypadIns", {down(SDLK_KP_0, SDL_SCANCODE_KP_0)}, {0, 82}},
        Case{"KeypadDel", {down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD)}, {0, 83}},
        Case{"Keypad5", {down(SDLK_KP_5, SDL_SCANCODE_KP_5)}, {}},
        Case{"KeypadDigit", {down(SDLK_KP_8, SDL_SCANCODE_KP_8, kNum), text("8")}, {56}},
        // Beyond ASCII: code page 437, or nothing where it has no code.
        Case{"EAcute", {down(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), text("\xC3\xA9")}, {130}},
        Case{"UUmlaut", {text("\xC3\xBC")}, {129}},
        Case{"Euro", {text("\xE2\x82\xAC")}, {}},
        Case{"TwoCharacters", {text("\xC3\xA9Q")}, {130, 81}},
        Case{"CutSequence", {text("\xC3")}, {}},
        Case{"Overlong", {text("\xC0\xBCQ")}, {81}},
        // Print Screen and Alt+Enter belong to the host.
        Case{"PrintScreen", {down(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN)}, {}},
        Case{"CtrlF5", {down(SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL)}, {}},
        Case{"CtrlF4StillAKey", {down(SDLK_F4, SDL_SCANCODE_F4, KMOD_LCTRL)}, {0, 97}},
        Case{"ShiftF5StillAKey", {down(SDLK_F5, SDL_SCANCODE_F5, KMOD_LSHIFT)}, {0, 88}},
        // The key that ends a Pause reaches nobody; the next one does.
        Case{"PauseHoldsAKey",
             {down(SDLK_PAUSE, SDL_SCANCODE_PAUSE), down(SDLK_q, SDL_SCANCODE_Q), text("q"),
              down(SDLK_x, SDL_SCANCODE_X), text("x")},
             {120}},
        Case{"PauseEndedByAnExtendedKey",
             {down(SDLK_PAUSE, SDL_SCANCODE_PAUSE), down(SDLK_RIGHT, SDL_SCANCODE_RIGHT),
              down(SDLK_RIGHT, SDL_SCANCODE_RIGHT)},
             {0, 77}},
        Case{"TextWhileHeldIsDropped", {down(SDLK_PAUSE, SDL_SCANCODE_PAUSE), text("ab")}, {}},
        Case{"AltEnter", {kAltDown, down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)}, {}},
        Case{"ModifiersAlone", {kShiftDown, kAltDown, down(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL)}, {}},
        // On X a key's modifiers are those its own press says were held.
        // The order SDL 2.26 gives for `xdotool mousemove (into the window)
        // key F10 keydown alt`: the pointer enters, SDL takes the keyboard
        // of that moment (Alt already down) as a KEYDOWN of its own, then
        // the queued F10 comes with Alt in its mod, though its X event says
        // no modifier was held.
        Case{"F10BeforeAltThatEnteringReported",
             {xev::other(xev::kEnterNotify), xev::other(xev::kKeymapNotify), kAltDown,
              xev::key_press(0), down(SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT),
              xev::key_press(0), down(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, true)},
             {0, 68}},
        Case{"AltF10OnX",
             {xev::key_press(0), kAltDown, xev::key_press(xev::kAlt),
              down(SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT)},
             {0, 113}},
        Case{"ShiftF10WithCtrlAndAltStuck",
             {xev::key_press(xev::kShift), down(SDLK_F10, SDL_SCANCODE_F10, KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT)},
             {0, 93}},
        Case{"CtrlF1HeldOnXThoughSdlMissedIt",
             {xev::key_press(xev::kCtrl), down(SDLK_F1, SDL_SCANCODE_F1)}, {0, 94}},
        Case{"LetterBeforeAltTypesItsText",
             {xev::key_press(0), down(SDLK_x, SDL_SCANCODE_X, KMOD_LALT), text("x")}, {120}},
        Case{"LocksKeptWithXModifiers",
             {xev::key_press(0), down(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LALT | kNum), text("8")}, {56}},
        // The X state belongs to the KEYDOWN right after it, to no other.
        Case{"XStateOnlyForTheNextKey",
             {xev::key_press(0), down(SDLK_F1, SDL_SCANCODE_F1), down(SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT)},
             {0, 59, 0, 113}},
        Case{"OtherXEventInBetween",
             {xev::key_press(0), xev::other(xev::kKeymapNotify), down(SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT)},
             {0, 113}}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// One SdlKeys sees a first press and then its repeat, so holding the key down does not take a
// picture after picture or flip the window back and forth. The repeat is swallowed and not handed
// to the program either.
TEST(SdlKeys, PrintScreenAndFullScreenAreActionsOnlyWhenFirstPressed) {
    pc::SdlKeys keys;
    pc::KeyQueue queue;
    using A = pc::SdlKeys::Action;
    EXPECT_EQ(keys.feed(down(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN), &queue), A::PrintScreen);
    EXPECT_EQ(keys.feed(down(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0, true), &queue), A::None);
    EXPECT_EQ(keys.feed(down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT), &queue), A::FullScreen);
    EXPECT_EQ(keys.feed(down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT, true), &queue), A::None);
    // Enter without Alt is an ordinary key again, straight after the full-screen presses. Its
    // single code 13 is the one entry counted below, which also shows that the four events before
    // it queued nothing.
    EXPECT_EQ(keys.feed(down(SDLK_RETURN, SDL_SCANCODE_RETURN), &queue), A::Queued);
    EXPECT_EQ(queue.size(), 1);
}

// Recording starts from F5 with Ctrl and either Alt or Shift, while the neighbouring combinations
// mean something else: Ctrl+F5 is a screenshot, Shift+F5 and Alt+F5 go to the program. A change to
// one of these checks can easily take over another.
TEST(SdlKeys, CtrlAltF5AndCtrlShiftF5Record) {
    pc::SdlKeys keys;
    pc::KeyQueue queue;
    using A = pc::SdlKeys::Action;
    const Uint16 ctrl_alt = KMOD_LCTRL | KMOD_LALT;
    // X gives Ctrl+Alt+F5 a console-switch keysym; the scancode is F5.
    EXPECT_EQ(keys.feed(down(SDLK_UNKNOWN, SDL_SCANCODE_F5, ctrl_alt), &queue), A::Record);
    // The right-hand modifiers count like the left-hand ones, and Num Lock being on must not spoil
    // the match.
    EXPECT_EQ(keys.feed(down(SDLK_F5, SDL_SCANCODE_F5, KMOD_RCTRL | KMOD_RALT | KMOD_NUM), &queue), A::Record);
    EXPECT_EQ(keys.feed(down(SDLK_F5, SDL_SCANCODE_F5, ctrl_alt, true), &queue), A::None);
    // The X server keeps Ctrl+Alt+F5 for itself: Ctrl+Shift+F5 arrives.
    EXPECT_EQ(keys.feed(down(SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL | KMOD_LSHIFT), &queue), A::Record);
    // Checked before Alt+F5 is fed, because that key does fill the queue and would hide a code
    // leaked by the recording keys.
    EXPECT_TRUE(queue.empty());
    // Alt+F5 stays the program's key (0 108).
    EXPECT_EQ(keys.feed(down(SDLK_F5, SDL_SCANCODE_F5, KMOD_LALT), &queue), A::Queued);
    // Two entries for one key: the 0 and the 108.
    EXPECT_EQ(queue.size(), 2);
}

// Walks one SdlKeys through a whole pause. The order of the calls matters, since each expectation
// depends on the held state left by the ones before it.
TEST(SdlKeys, PauseHoldsUntilAKeyThatIsNotAModifier) {
    pc::SdlKeys keys;
    pc::KeyQueue queue;
    using A = pc::SdlKeys::Action;
    EXPECT_FALSE(keys.held());
    EXPECT_EQ(keys.feed(down(SDLK_PAUSE, SDL_SCANCODE_PAUSE), &queue), A::Pause);
    EXPECT_TRUE(keys.held());
    // The Pause key is usually still down when its repeats arrive; if a repeat counted as a key,
    // the pause would end by itself at once.
    EXPECT_EQ(keys.feed(down(SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, true), &queue), A::None);
    EXPECT_EQ(keys.feed(kShiftDown, &queue), A::None);
    EXPECT_EQ(keys.feed(down(SDLK_q, SDL_SCANCODE_Q, 0, true), &queue), A::None);  // a repeat
    // Screenshots and full screen still work while held, and hold on.
    EXPECT_EQ(keys.feed(down(SDLK_F5, SDL_SCANCODE_F5, KMOD_RCTRL), &queue), A::PrintScreen);
    EXPECT_EQ(keys.feed(down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), &queue), A::FullScreen);
    // Checked after the repeats, the Shift press and the two host keys, so none of them has ended
    // the pause.
    EXPECT_TRUE(keys.held());
    EXPECT_EQ(keys.feed(down(SDLK_SPACE, SDL_SCANCODE_SPACE), &queue), A::Resume);
    // The text of the Space that resumed arrives after the hold has ended, so it has to be dropped
    // as belonging to that press; otherwise the program would receive a 32 for a key meant just to
    // resume.
    EXPECT_EQ(keys.feed(text(" "), &queue), A::None);
    EXPECT_FALSE(keys.held());
    EXPECT_TRUE(queue.empty());
}

// Repeats of a program's key are queued like first presses, unlike those of the host's keys: three
// events give three pairs, six entries in all.
TEST(SdlKeys, HeldKeysRepeat) {
    const SDL_Event right = down(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    const SDL_Event again = down(SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, true);
    EXPECT_EQ(codes_of({right, again, again}), (std::vector<int>{0, 77, 0, 77, 0, 77}));
}

// SDL can report the end in two ways, as a quit event or as a close request for the window, and
// both must give Quit. The exposed event is a copy of the close event with one field changed, so
// it proves that the kind of window event is looked at and not just its type.
TEST(SdlKeys, ClosingTheWindowQuits) {
    pc::SdlKeys keys;
    pc::KeyQueue queue;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_Event exposed = close;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    EXPECT_EQ(keys.feed(quit, &queue), pc::SdlKeys::Action::Quit);
    EXPECT_EQ(keys.feed(close, &queue), pc::SdlKeys::Action::Quit);
    EXPECT_EQ(keys.feed(exposed, &queue), pc::SdlKeys::Action::None);
    EXPECT_TRUE(queue.empty());
}

// If the 0 of an extended key went in without its code, the program would take the next character
// for the code. The key therefore has to be dropped as a pair when there is room for just one
// entry.
TEST(SdlKeys, AKeyThatDoesNotFitIsDroppedWhole) {
    pc::SdlKeys keys;
    pc::KeyQueue queue;
    // Leaves exactly one free entry: too few for Right, which needs two (0 77), and enough for the
    // single code of Q.
    for (int i = 0; i < pc::KeyQueue::kCapacity - 1; ++i) queue.push('a');
    EXPECT_EQ(keys.feed(down(SDLK_RIGHT, SDL_SCANCODE_RIGHT), &queue), pc::SdlKeys::Action::None);
    EXPECT_EQ(keys.feed(text("Q"), &queue), pc::SdlKeys::Action::Queued);
    EXPECT_EQ(queue.size(), pc::KeyQueue::kCapacity);
    // Takes out the filling, so that the next entry is whatever came after it. A stray 0 from
    // Right would sit there in place of the Q.
    for (int i = 0; i < pc::KeyQueue::kCapacity - 1; ++i) queue.pop();
    EXPECT_EQ(queue.pop(), 'Q');
}

}  // namespace
