#pragma once

#include <QString>
#include <QStringList>

// The statistics consent text shown to the user. ":/tracking.html" lists
// what the usage records carry; carriedItems() is that same list for other
// views (the preferences), and a test keeps the two in step.
class TrackingAgreement
{
public:
    // ":/tracking.txt", else ":/tracking.html", else empty; never translated.
    static QString text();
    // The plain or HTML text in the interface language when a translation
    // exists; raises Error when the resource is missing.
    static QString localizedText(bool plain);
    // Translated, in the order the consent text lists them; with a user id
    // the identifier item shows it.
    static QStringList carriedItems(const QString &userId = QString());
};
