#pragma once

#include <QString>

// What a feed's release may give beside its version (isOfferableVersion):
// a release whose download or notes address, or whose signature, is not of
// the form these can take is passed over like one of an odd version. Empty
// texts are allowed; the updater says what is missing.

// An address of at most longestAddress characters, with no blank, control,
// format (bidirectional) or separator character, which no address holds.
constexpr int longestAddress = 2048;
bool isOfferableAddress(const QString &address);

// The Base64 text of an Ed25519 signature: at most longestSignature
// characters of the Base64 alphabet.
constexpr int longestSignature = 88;
bool isOfferableSignature(const QString &signature);
