#pragma once

// The line of a multi-file exporter's text that starts a file's piece:
// "--- name ---", the whole line, a name of at least one character. One rule
// for the text as it is rendered (UTF-16 code units) and as it is split
// (UTF-8 bytes): the marker's own characters are ASCII in both.
namespace SplitMarker {

// The length of "--- " before the name and of " ---" after it.
constexpr int sideLength = 4;

// Whether the line of that length, whose unit i is unitAt(i), is a marker.
template<typename UnitAt> bool isMarker(int length, UnitAt unitAt)
{
    constexpr char opening[] = "--- ";
    constexpr char closing[] = " ---";
    if (length < 2 * sideLength + 1)
        return false;
    for (int i = 0; i < sideLength; ++i) {
        if (unitAt(i) != opening[i] || unitAt(length - sideLength + i) != closing[i])
            return false;
    }
    return true;
}

} // namespace SplitMarker
