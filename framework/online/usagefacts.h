#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

class QLocale;

// The facts about the program and the machine that the start-up records
// carry, gathered from the system inquiry, the settings and the screen.
// GUI thread only (the screen and the theme are read).
class UsageFacts
{
public:
    // "version" and "version number".
    static QHash<QString, QVariant> versionFacts();
    // The first eleven start-up facts, "version" to "display server".
    static QHash<QString, QVariant> startFacts();
    // "os type" to "screen height".
    static void addSystemFacts(QHash<QString, QVariant> &properties);

    // The language of the locale's name; for Chinese with a known script
    // "zh-Hans" or "zh-Hant".
    static QString osLanguage(const QLocale &locale);
    // 0 without a stored first start.
    static int daysSinceFirstStart();
};
