/*
 * Looks a character up in a table of ranges by binary search.
 */
#include "joiningcharacters.h"

#include <algorithm>
#include <iterator>

namespace {

struct Range
{
    char32_t first;
    char32_t last;
};

// Must be sorted by first and free of overlaps, or the search misses entries.
constexpr Range joiningRanges[] = {
#include "joiningcharacterranges.inc"
};

} // namespace

bool JoiningCharacters::joinsLetterBefore(char32_t character)
{
    // Finds the first range beginning past the character; only the one before can hold it. With
    // ranges 10 to 20 and 30 to 40, 25 steps back to the first and fails against 20.
    const Range *after
        = std::upper_bound(std::begin(joiningRanges), std::end(joiningRanges), character,
                           [](char32_t c, const Range &range) { return c < range.first; });
    return after != std::begin(joiningRanges) && character <= std::prev(after)->last;
}
