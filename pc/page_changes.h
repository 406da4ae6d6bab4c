// What changed on a page: the rectangle of pixels where two pages differ,
// and the pages a presenter has shown, so that it draws again only that.
#pragma once

#include <cstdint>

#include "pc/page.h"

namespace pc {

// The smallest rectangle that holds every pixel where a and b differ; 0 x 0
// when none does.
Rect changed_rect(const Page& a, const Page& b);

// The pages a presenter has shown, as far as it needs them: each call gives
// the rectangle of page pixels that differ from the page of the call before
// (the whole page the first time and when the colours changed), or an empty
// one; and keeps the page for the next.
class PageChanges {
  public:
    Rect next(const Page& page, const uint32_t rgb[16]);

  private:
    Page last_;
    uint32_t rgb_[16] = {};
    bool kept_ = false;
};

}  // namespace pc
