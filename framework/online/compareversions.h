#pragma once

#include <QString>

// Compares two version texts by their runs of decimal digits, in order: 1 when
// a is newer, -1 when older, 0 when equal. Letters and separators only split
// the numbers ("2.01" equals "v2.1"); with all shared numbers equal the text
// with more numbers is newer, so "2.1.0" is newer than "2.1". A number beyond
// the signed 32-bit range counts as 0.
int compareVersions(const QString &a, const QString &b);
