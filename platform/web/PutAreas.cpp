// SPDX-License-Identifier: MIT
#include "platform/web/PutAreas.h"

namespace ringwave::web {

namespace {

bool CheaperAsOne(const PixelRect& one, const PixelRect& other) {
  return one.United(other).Area() - one.Area() - other.Area() <= PutAreas::PixelsAPutCosts;
}

}  // namespace

void PutAreas::Add(const PixelRect& area) {
  if (area.IsEmpty()) return;
  PixelRect merged = area;
  // What the new area takes in may bring it near one that it was not near before: once it has
  // grown, every other is tried again.
  for (std::size_t i = 0; i < count_;) {
    if (CheaperAsOne(areas_[i], merged)) {
      merged = merged.United(areas_[i]);
      areas_[i] = areas_[--count_];
      i = 0;
    } else {
      ++i;
    }
  }
  // Full, which no damage makes: the last area takes this one in.
  if (count_ == areas_.size()) {
    areas_[count_ - 1] = areas_[count_ - 1].United(merged);
    return;
  }
  areas_[count_++] = merged;
}

}  // namespace ringwave::web
