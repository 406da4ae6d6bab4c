// Pointer input as key codes: a drag moves the selected point as the cursor
// keys do, the wheel as Page Up and Page Down, a pinch or Ctrl+wheel zooms.
// Plain code that every host feeds; the keys go through the keyboard's queue,
// at most one a frame, so that the programs see nothing new.
#pragma once

#include <cstdint>

#include "pc/keys.h"

namespace pc {

// The codes a program takes for zooming in and out; 0 where it has none.
struct PointerKeys {
    uint8_t zoom_in = 0;
    uint8_t zoom_out = 0;
};

class Pointer {
  public:
    // A twentieth of the picture's width for one step: a drag across the
    // picture moves the point about as far as the keys' own range of use.
    static constexpr float kStep = 1.0f / 20;
    // The picture is shown at 4:3, so a step is the same length either way.
    static constexpr float kAspect = 4.0f / 3.0f;
    // Fingers spread or closed by this factor give one zoom key.
    static constexpr float kZoomRatio = 1.25f;
    // The most keys one axis keeps in hand: what the queue holds of them.
    static constexpr int kMaxPending = KeyQueue::kCapacity / 2;

    explicit Pointer(PointerKeys keys = {}) : keys_(keys) {}
    void set_keys(PointerKeys keys) { keys_ = keys; }

    // x and y are fractions of the picture's width and height, 0..1 inside
    // it. A contact that starts outside the picture is not ours: false.
    bool down(int id, float x, float y);
    void move(int id, float x, float y);
    void up(int id);
    // Every contact is gone (the window lost the pointer, a touch was taken).
    void cancel();
    // Wheel notches, positive away from the user; with ctrl they zoom.
    void wheel(float notches, bool ctrl);

    // One frame of the program. Waiting (a help page, a prompt): what the
    // pointer did counts for nothing. Otherwise at most one key goes to an
    // empty queue, so that the point follows the hand and stops with it.
    // Returns how many codes it queued, which it also writes to given.
    int frame(KeyQueue* keys, bool waiting, uint8_t given[2] = nullptr);

    bool holding() const { return count_ > 0; }
    int pending() const;

  private:
    enum Axis { kX, kY, kDepth, kZoom, kAxes };
    struct Contact {
        int id = 0;
        float x = 0, y = 0;  // in picture widths
    };

    Contact* find(int id);
    void add(Axis axis, int step);
    void anchor();
    float spacing() const;

    PointerKeys keys_;
    Contact contacts_[2];
    int count_ = 0;
    float anchor_x_ = 0, anchor_y_ = 0;  // where the next drag step is measured from
    float anchor_spacing_ = 0;           // the same for a pinch
    float wheel_ = 0, zoom_wheel_ = 0;   // notches short of a whole one
    int pending_[kAxes] = {};            // signed steps not yet given
    int turn_ = 0;                       // the axis to give from first
};

}  // namespace pc
