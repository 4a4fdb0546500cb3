#pragma once
// Which rows of a list can stay where they are when the list takes a new order: the longest
// run of rows whose new places already rise in the list's current order. Every other row is
// moved, so a row that jumps from the bottom to the top is one move, not one per row it passes.

#include <vector>

// `newPlaces[i]` is the place in the new order of the row now at `i` (all different).
// Returns, for each row, whether it can stay. Of several longest runs, the one that keeps the
// earliest rows stays: when two neighbours swap, the lower one moves up.
[[nodiscard]] std::vector<bool> rowsThatStay(const std::vector<int>& newPlaces);
