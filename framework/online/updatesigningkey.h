#pragma once

#include <QString>

// The Base64 text of the Ed25519 public key whose private counterpart signs
// the update packages; set at build time (VELTRANE_UPDATE_PUBLIC_KEY). Empty
// in a build without one, which fails every signature check.
QString updateSigningPublicKey();
