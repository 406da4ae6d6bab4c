// The characters drawn on a page, by position.
#include "pc/page_text.h"

namespace pc {

namespace {

// Keeps a page's list of text runs in step with its pixels: drawing appends a run, covering blanks
// characters or drops whole runs, and a console cell does the covering first and then writes. Runs
// keep the order they were added in, so the last is the newest.
bool box_on_page(long long x, long long y) { return x > -8 && x < kPageWidth && y > -8 && y < kPageHeight; }

// The ranges are half-open, so touching edges do not count: a box at x = 0 is untouched by a
// rectangle that starts at x = 8.
bool box_touches(long long x, long long y, const Rect& r) {
    return x < r.x + r.w && r.x < x + 8 && y < r.y + r.h && r.y < y + 8;
}

// Shifts the later runs down instead of swapping in the last, which keeps them in order of age.
void remove_run(PageText* t, int i) {
    for (int j = i + 1; j < t->count; ++j) t->runs[j - 1] = t->runs[j];
    --t->count;
}

TextRun* new_run(PageText* t, int x, int y, TextKind kind) {
    if (t->count == kTextRuns) return nullptr;
    TextRun& r = t->runs[t->count++];
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    r.kind = kind;
    r.len = 0;
    return &r;
}

}  // namespace

void text_clear(PageText* t) { t->count = 0; }

void text_draw(PageText* t, int x, int y, const char* s, TextKind kind) {
    if (!box_on_page(0, y)) return;
    TextRun* run = nullptr;
    long long cx = x;
    for (; *s != '\0' && cx < kPageWidth; ++s, cx += 8) {
        if (!box_on_page(cx, y)) continue;
        // The run is made at the first visible character, so text wholly off the page uses up no
        // slot. From x = -20 the boxes at -20 and -12 are skipped and the run starts at -4.
        if (run == nullptr && (run = new_run(t, static_cast<int>(cx), y, kind)) == nullptr) return;
        if (run->len < kTextRunChars) run->s[run->len++] = *s;
    }
}

void text_cover(PageText* t, Rect r) {
    // No step here: after a removal the next run already sits at index i.
    for (int i = 0; i < t->count;) {
        TextRun& run = t->runs[i];
        bool any = false;
        for (int k = 0; k < run.len; ++k) {
            if (box_touches(run.x + 8LL * k, run.y, r)) run.s[k] = ' ';
            any = any || run.s[k] != ' ';
        }
        // Console runs keep their blanks: a line being typed walks back over them.
        if (!any && run.kind != TextKind::Console)
            remove_run(t, i);
        else
            ++i;
    }
}

void text_cell(PageText* t, int x, int y, char ch) {
    text_cover(t, Rect{x, y, 8, 8});
    if (!box_on_page(x, y)) return;
    for (int i = t->count - 1; i >= 0; --i) {
        TextRun& run = t->runs[i];
        if (run.kind != TextKind::Console || run.y != y || x < run.x) continue;
        const int k = (x - run.x) / 8;
        // Only a cell on the run's own 8-pixel grid fits, and at most one past its end: with len
        // 1, x = run.x + 16 gives k = 2, which would leave a gap, so it is passed over.
        if ((x - run.x) % 8 != 0 || k > run.len || k >= kTextRunChars) continue;
        run.s[k] = ch;
        if (k == run.len) ++run.len;
        return;
    }
    if (TextRun* run = new_run(t, x, y, TextKind::Console)) run->s[run->len++] = ch;
}

}  // namespace pc
