#include "models/rows_that_stay.h"

#include <algorithm>
#include <functional>

std::vector<bool> rowsThatStay(const std::vector<int>& newPlaces) {
    // runFrom[i]: the length of the longest rising run that starts at row i, found right to
    // left by patience sorting, O(n log n). highestStart[k] is the highest place that starts a
    // run of length k + 1 among the rows seen so far; it falls as k grows.
    const size_t n = newPlaces.size();
    std::vector<int> runFrom(n);
    std::vector<int> highestStart;
    for (size_t row = n; row-- > 0;) {
        const int place = newPlaces[row];
        const auto at = std::lower_bound(highestStart.begin(), highestStart.end(), place,
                                         std::greater<>());
        runFrom[row] = int(at - highestStart.begin()) + 1;
        if (at == highestStart.end())
            highestStart.push_back(place);
        else
            *at = place;
    }
    // From the top, take the first row that can still start the rest of a longest run.
    std::vector<bool> stays(n, false);
    int wanted = int(highestStart.size());
    int last = -1;
    for (size_t row = 0; row < n && wanted > 0; ++row) {
        if (runFrom[row] != wanted || newPlaces[row] <= last) continue;
        stays[row] = true;
        last = newPlaces[row];
        --wanted;
    }
    return stays;
}
