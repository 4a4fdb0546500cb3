#include "rows_in_place.h"

#include <algorithm>

std::vector<bool> rowsThatStay(const std::vector<int>& newPlaces) {
    // Longest increasing subsequence by patience sorting, O(n log n): tails[k] is the row that
    // ends the best rising run of length k + 1 found so far; before[] links each row to the
    // row preceding it in its run.
    const int n = int(newPlaces.size());
    std::vector<int> tails;
    std::vector<int> before(size_t(n), -1);
    for (int row = 0; row < n; ++row) {
        const auto at = std::lower_bound(
            tails.begin(), tails.end(), newPlaces[size_t(row)],
            [&newPlaces](int tailRow, int place) { return newPlaces[size_t(tailRow)] < place; });
        if (at != tails.begin()) before[size_t(row)] = *(at - 1);
        if (at == tails.end())
            tails.push_back(row);
        else
            *at = row;
    }
    std::vector<bool> stays(size_t(n), false);
    for (int row = tails.empty() ? -1 : tails.back(); row >= 0; row = before[size_t(row)])
        stays[size_t(row)] = true;
    return stays;
}
