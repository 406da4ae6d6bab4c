// The key-code table and the key queue.
#include <gtest/gtest.h>

#include <vector>

#include "pc/keys.h"

using pc::Key;
using pc::KeyPress;

namespace {

// Checks two pieces: the codes a key press turns into, and the bounded queue that holds codes
// until they are read. For the first, press() builds a KeyPress with unset modifiers off, and
// codes() lets pc::key_codes write into a two-byte buffer and keeps just the n codes it reports.
// An empty vector therefore means that the press gave no code at all. The queue test works on a
// KeyQueue directly, filling it, freeing one place and then draining it in order.
std::vector<int> codes(KeyPress k) {
    uint8_t out[2];
    const int n = pc::key_codes(k, out);
    return std::vector<int>(out, out + n);
}

KeyPress press(Key key, char ch = 0, bool shift = false, bool ctrl = false, bool alt = false) {
    return {key, ch, shift, ctrl, alt};
}

}  // namespace

TEST(KeyCodes, KeysWithoutACharacterGiveZeroAndTheScanCode) {
    const struct {
        KeyPress k;
        std::vector<int> want;
    } cases[] = {
        {press(Key::F1), {0, 59}},
        {press(Key::F10), {0, 68}},
        {press(Key::F2), {0, 60}},
        {press(Key::F1, 0, true), {0, 84}},
        {press(Key::F10, 0, false, true), {0, 103}},
        {press(Key::F10, 0, false, false, true), {0, 113}},
        {press(Key::F1, 0, false, false, true), {0, 104}},
        {press(Key::F11), {0, 133}},
        {press(Key::F12), {0, 134}},
        {press(Key::Home), {0, 71}},
        {press(Key::Up), {0, 72}},
        {press(Key::PageUp), {0, 73}},
        {press(Key::Left), {0, 75}},
        {press(Key::Right), {0, 77}},
        {press(Key::End), {0, 79}},
        {press(Key::Down), {0, 80}},
        {press(Key::PageDown), {0, 81}},
        {press(Key::Insert), {0, 82}},
        {press(Key::Delete), {0, 83}},
        {press(Key::Left, 0, false, true), {0, 115}},
        {press(Key::Right, 0, false, true), {0, 116}},
        {press(Key::End, 0, false, true), {0, 117}},
        {press(Key::PageDown, 0, false, true), {0, 118}},
        {press(Key::Home, 0, false, true), {0, 119}},
        {press(Key::PageUp, 0, false, true), {0, 132}},
        {press(Key::Tab, 0, true), {0, 15}},
        {press(Key::Letter, 'q', false, false, true), {0, 16}},
        {press(Key::Letter, 'p', false, false, true), {0, 25}},
        {press(Key::Letter, 'a', false, false, true), {0, 30}},
        {press(Key::Letter, 'l', false, false, true), {0, 38}},
        {press(Key::Letter, 'z', false, false, true), {0, 44}},
        {press(Key::Letter, 'm', false, false, true), {0, 50}},
        {press(Key::Digit, '1', false, false, true), {0, 120}},
        {press(Key::Digit, '0', false, false, true), {0, 129}},
    };
    // The key number and character are printed on failure because the cases carry no name of their
    // own.
    for (const auto& c : cases) EXPECT_EQ(codes(c.k), c.want) << static_cast<int>(c.k.key) << c.k.ch;
}

TEST(KeyCodes, PlainCodesAndKeysThatLeaveItToTheirText) {
    EXPECT_EQ(codes(press(Key::Escape)), std::vector<int>{27});
    EXPECT_EQ(codes(press(Key::Enter)), std::vector<int>{13});
    EXPECT_EQ(codes(press(Key::Backspace)), std::vector<int>{8});
    EXPECT_EQ(codes(press(Key::Tab)), std::vector<int>{9});
    // Ctrl with a letter gives the letter's place in the alphabet, so a is 1 and z is 26.
    EXPECT_EQ(codes(press(Key::Letter, 'a', false, true)), std::vector<int>{1});
    EXPECT_EQ(codes(press(Key::Letter, 'z', false, true)), std::vector<int>{26});
    // Shift held along with Ctrl makes no difference: c still gives 3.
    EXPECT_EQ(codes(press(Key::Letter, 'c', true, true)), std::vector<int>{3});
    // Typed characters come from the text, never twice.
    EXPECT_TRUE(codes(press(Key::Letter, 'q')).empty());
    EXPECT_TRUE(codes(press(Key::Letter, 'q', true)).empty());
    EXPECT_TRUE(codes(press(Key::Digit, '3', true)).empty());
    EXPECT_TRUE(codes(press(Key::Space)).empty());
    EXPECT_TRUE(codes(press(Key::Other)).empty());
}

TEST(KeyQueue, KeepsOrderAndDropsWholeKeysWhenFull) {
    pc::KeyQueue q;
    const uint8_t right[2] = {0, 77};
    int pushed = 0;
    while (q.push(right, 2)) ++pushed;
    // kCapacity counts single codes, so keys of two codes fill the queue after half as many
    // pushes. The refused 'x' below shows that no odd place is left over.
    EXPECT_EQ(pushed, pc::KeyQueue::kCapacity / 2);
    EXPECT_TRUE(q.push('x') == false);
    q.pop();  // one code free: an extended key still does not fit
    EXPECT_FALSE(q.push(right, 2));
    EXPECT_TRUE(q.push('a'));
    // The pop above took the 0 of the first key, so its 77 is now at the front, while 'a' waits
    // behind all the other keys.
    EXPECT_EQ(q.pop(), 77);
    // Counting starts at 1 because the first key is already gone. A half-stored key from a refused
    // push would break the 0, 77 pairs here or show up before 'a'.
    for (int i = 1; i < pushed; ++i) {
        EXPECT_EQ(q.pop(), 0);
        EXPECT_EQ(q.pop(), 77);
    }
    EXPECT_EQ(q.pop(), 'a');
    EXPECT_TRUE(q.empty());
    // An empty queue also pops 0, the same value that starts an extended key, so only empty()
    // tells the two apart.
    EXPECT_EQ(q.pop(), 0);
}
