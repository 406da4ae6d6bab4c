/*
 * Turns contact and wheel movement into signed counts of steps per axis, then hands them out as
 * key codes. At most two contacts are kept: one drags, two pinch. Movement is measured from an
 * anchor or summed for the wheel, whole steps go through add into pending_, and the remainder
 * waits for the next event. frame, meant to be called once per program frame, takes one step from
 * one axis and pushes its codes to the key queue.
 */
#include "pc/pointer.h"

#include <cmath>
#include <cstdlib>

namespace pc {

namespace {

constexpr uint8_t kLeft = 75, kRight = 77, kUp = 72, kDown = 80, kPageUp = 73, kPageDown = 81;

// The whole steps in v (toward zero), and what is left of it.
int whole(float* v, float unit) {
    const float n = std::trunc(*v / unit);
    if (!std::isfinite(n)) {
        *v = 0;
        return 0;
    }
    // Clamped before the cast, since converting a float beyond int's range is undefined. Only the
    // fraction stays in v: 0.12 with a unit of 0.05 gives 2 steps and leaves 0.02.
    const int steps = std::abs(n) > Pointer::kMaxPending ? (n < 0 ? -Pointer::kMaxPending : Pointer::kMaxPending)
                                                          : static_cast<int>(n);
    *v -= n * unit;
    return steps;
}

}  // namespace

Pointer::Contact* Pointer::find(int id) {
    for (int i = 0; i < count_; ++i)
        if (contacts_[i].id == id) return &contacts_[i];
    return nullptr;
}

float Pointer::spacing() const {
    return std::hypot(contacts_[0].x - contacts_[1].x, contacts_[0].y - contacts_[1].y);
}

// Measures from where the contacts are now.
void Pointer::anchor() {
    if (count_ > 0) {
        anchor_x_ = contacts_[0].x;
        anchor_y_ = contacts_[0].y;
    }
    if (count_ == 2) anchor_spacing_ = spacing();
}

// A step the other way drops what was kept for the old way.
void Pointer::add(Axis axis, int steps) {
    if (steps == 0) return;
    int& p = pending_[axis];
    if ((p < 0) != (steps < 0)) p = 0;
    p += steps;
    if (p > kMaxPending) p = kMaxPending;
    if (p < -kMaxPending) p = -kMaxPending;
}

bool Pointer::down(int id, float x, float y) {
    // Written as a negated test so that NaN, which fails these comparisons, is refused too.
    if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1)) return false;
    if (find(id) != nullptr || count_ == 2) return true;  // a third finger does nothing
    contacts_[count_++] = {id, x, y / kAspect};
    anchor();
    return true;
}

void Pointer::move(int id, float x, float y) {
    Contact* c = find(id);
    if (c == nullptr || !std::isfinite(x) || !std::isfinite(y)) return;
    c->x = x;
    c->y = y / kAspect;
    if (count_ == 1) {
        float dx = c->x - anchor_x_, dy = c->y - anchor_y_;
        const int sx = whole(&dx, kStep), sy = whole(&dy, kStep);
        // Moves the anchor by whole steps only, so slow drags add up: going from 0.20 to 0.32
        // gives 2 steps and an anchor of 0.30.
        anchor_x_ = c->x - dx;
        anchor_y_ = c->y - dy;
        add(kX, sx);
        add(kY, sy);
        return;
    }
    const float now = spacing();
    if (!(anchor_spacing_ > 0)) {
        anchor_spacing_ = now;
        return;
    }
    // Logarithms make equal factors equal steps: a spacing that grows from 0.20 to 0.32 is a ratio
    // of 1.6, which gives 2 steps of 1.25 and a new anchor of 0.3125.
    float ratio = std::log(now / anchor_spacing_);
    const int steps = whole(&ratio, std::log(kZoomRatio));
    anchor_spacing_ = now / std::exp(ratio);
    add(kZoom, steps);
}

void Pointer::up(int id) {
    Contact* c = find(id);
    if (c == nullptr) return;
    *c = contacts_[--count_];
    anchor();  // the finger that stays starts its own drag from where it is
}

void Pointer::cancel() { count_ = 0; }

void Pointer::wheel(float notches, bool ctrl) {
    if (!std::isfinite(notches) || notches == 0) return;
    float& acc = ctrl ? zoom_wheel_ : wheel_;
    if ((acc < 0) != (notches < 0)) acc = 0;
    acc += notches;
    const int steps = whole(&acc, 1.0f);
    add(ctrl ? kZoom : kDepth, ctrl ? steps : -steps);  // away from the user: in, and nearer
}

int Pointer::pending() const {
    int n = 0;
    for (int p : pending_) n += std::abs(p);
    return n;
}

int Pointer::frame(KeyQueue* keys, bool waiting, uint8_t given[2]) {
    if (waiting) {
        for (int& p : pending_) p = 0;
        wheel_ = zoom_wheel_ = 0;
        anchor();
        return 0;
    }
    if (!keys->empty()) return 0;
    for (int i = 0; i < kAxes; ++i) {
        // The search starts after the axis served last, so a long drag in x cannot hold back y or
        // zoom.
        const int axis = (turn_ + i) % kAxes;
        int& p = pending_[axis];
        if (p == 0) continue;
        const bool more = p > 0;  // right, down, farther, zoom in
        p += more ? -1 : 1;
        turn_ = (axis + 1) % kAxes;
        // Cursor and page keys are a 0 followed by a second code, so they queue two; a zoom key is
        // one nonzero code.
        uint8_t codes[2] = {0, 0};
        switch (axis) {
            case kX: codes[1] = more ? kRight : kLeft; break;
            case kY: codes[1] = more ? kDown : kUp; break;
            case kDepth: codes[1] = more ? kPageDown : kPageUp; break;
            default: codes[0] = more ? keys_.zoom_in : keys_.zoom_out; break;
        }
        const int n = codes[0] != 0 ? 1 : codes[1] != 0 ? 2 : 0;
        if (n == 0 || !keys->push(codes, n)) return 0;
        if (given != nullptr) {
            given[0] = codes[0];
            given[1] = codes[1];
        }
        return n;
    }
    return 0;
}

}  // namespace pc
