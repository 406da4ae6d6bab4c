// What every recording must be against the pages it was given.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "hosts/files/gif_recorder.h"
#include "tests/hosts/gif_decode.h"

namespace giftest {

// What every recording must be: each frame the picture of a page that was
// shown within 0.02 s of where the frame starts, in order; every page that
// stayed on view 0.03 s or more among them; delays of 2 hundredths or more
// that add up to the recorded time (when the recording was not cut short).
// *shows gets the input each frame shows (-1: the one before going on).
// picture(i) is what input i showed, same(i, j) whether two inputs showed
// the same, times[i] when input i was shown.
template <class Picture, class Same>
void check_plays(const Gif& g, const pc::RecordSummary& summary, const std::vector<double>& times,
                 Picture picture, Same same, double stop, bool whole, std::vector<int>* shows = nullptr) {
    ASSERT_EQ(g.error, "");
    ASSERT_EQ(g.width, pc::kPageWidth);
    ASSERT_EQ(g.height, pc::kPageHeight);
    EXPECT_EQ(g.loops, 0);  // for ever
    ASSERT_FALSE(g.frames.empty());
    EXPECT_EQ(static_cast<long>(g.frames.size()), summary.frames);
    EXPECT_EQ(g.total(), summary.centiseconds);
    const auto& f0 = g.frames[0];
    EXPECT_TRUE(f0.left == 0 && f0.top == 0 && f0.width == pc::kPageWidth && f0.height == pc::kPageHeight);
    const double t0 = times[0];
    const size_t n = times.size();
    std::vector<bool> matched(n, false);
    long start = 0;
    size_t next = 0;
    for (size_t k = 0; k < g.frames.size(); ++k) {
        const Shown& f = g.frames[k];
        EXPECT_GE(f.delay, 2) << "frame " << k;
        EXPECT_EQ(f.disposal, DISPOSE_DO_NOT) << "frame " << k;
        bool found = false;
        for (size_t i = next; i < n && 100 * (times[i] - t0) <= start + 2.5; ++i) {
            if (100 * (times[i] - t0) < start - 0.5) continue;
            if (picture(i) == f.rgb) {
                matched[i] = true;
                next = i + 1;
                if (shows != nullptr) shows->push_back(static_cast<int>(i));
                found = true;
                break;
            }
        }
        // Or the picture before it going on (a long one, or merges that came back).
        const bool going_on = k > 0 && f.rgb == g.frames[k - 1].rgb;
        ASSERT_TRUE(found || going_on) << "frame " << k << " at " << start << " cs is no page shown then";
        if (!found && shows != nullptr) shows->push_back(-1);
        start += f.delay;
    }
    if (!whole) return;
    EXPECT_NEAR(g.total(), 100 * (stop - t0), 2.0);
    // The first page of each run of equal ones, when the run lasted 0.03 s.
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && same(i, i - 1)) continue;
        size_t j = i + 1;
        while (j < n && same(j, i)) ++j;
        const double until = j < n ? times[j] : stop;
        if (until - times[i] >= 0.03) {
            EXPECT_TRUE(matched[i]) << "page " << i << " is missing";
        }
    }
}

}  // namespace giftest
