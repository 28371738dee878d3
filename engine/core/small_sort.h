// A stable sort for the short lists drawn each frame (cameras, canvases): std::stable_sort
// takes a temporary buffer from the heap every call, and these lists hold a handful of items.
#pragma once

#include <utility>
#include <vector>

namespace dm {

template <class T, class Less>
void stableSortSmall(std::vector<T>& items, Less less) {
  for (std::size_t i = 1; i < items.size(); ++i) {
    T item = std::move(items[i]);
    std::size_t j = i;
    for (; j > 0 && less(item, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
    items[j] = std::move(item);
  }
}

}  // namespace dm
