#pragma once

class QString;
class QUrl;

// Links from shown texts (some fed from the web) open in the desktop only
// when they are well-formed https, http or mailto addresses; any other scheme
// (javascript:, file:, custom handlers) is refused.
namespace SafeUrlOpener {
bool isOpenable(const QUrl &url);
// Returns whether the link was handed to the desktop.
bool open(const QString &link);
bool open(const QUrl &url);
} // namespace SafeUrlOpener
