#pragma once

#include <QString>

// Compares two version texts by their runs of decimal digits, in order: 1 when
// a is newer, -1 when older, 0 when equal. Letters and separators only split
// the numbers ("2.01" equals "v2.1"); with all shared numbers equal the text
// with more numbers is newer, so "2.1.0" is newer than "2.1". A number beyond
// the signed 32-bit range counts as 0.
int compareVersions(const QString &a, const QString &b);

// Whether a feed's version text may be offered: up to five groups of at most
// nine digits joined by dots, then a suffix of at most sixteen letters,
// digits, dots and dashes that starts with a letter after an optional
// separator ("2.1.0", "2.3.0-beta1", "3.0rc.2"), in at
// most longestVersion characters. Any other text is never offered, since
// only its digit groups would be compared and the dialog names it.
constexpr int longestVersion = 40;
bool isOfferableVersion(const QString &version);
