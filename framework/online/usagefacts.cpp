/*
 * Collects facts as name and value pairs for usage records. startFacts builds on versionFacts and
 * returns a new hash, while addSystemFacts writes into the caller's hash and replaces entries of
 * the same name. Both read the shared SystemInquiry; language and age come from the two helpers at
 * the end.
 */
#include "usagefacts.h"

#include "gsettings.h"
#include "metrics.h"
#include "systeminquiry.h"
#include "widgetutils.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QThread>

namespace {

// Gives a code only for the two Han scripts; the empty string for the rest tells osLanguage to add
// no suffix.
QString scriptCode(QLocale::Script script)
{
    switch (script) {
    case QLocale::SimplifiedHanScript:
        return QStringLiteral("Hans");
    case QLocale::TraditionalHanScript:
        return QStringLiteral("Hant");
    default:
        return QString();
    }
}

} // namespace

QHash<QString, QVariant> UsageFacts::versionFacts()
{
    return {{QStringLiteral("version"), QCoreApplication::applicationVersion()},
            {QStringLiteral("version number"), Metrics::versionNumber}};
}

QHash<QString, QVariant> UsageFacts::startFacts()
{
    const SystemInquiry *inquiry = SystemInquiry::instance();
    QHash<QString, QVariant> facts = versionFacts();
    facts.insert(QStringLiteral("os"), inquiry->osName());
    facts.insert(QStringLiteral("os version"), inquiry->osVersion());
    facts.insert(QStringLiteral("os main version"), inquiry->osMainVersion());
    facts.insert(QStringLiteral("os language"), osLanguage(QLocale::system()));
    facts.insert(QStringLiteral("country="), QStringLiteral("country_iso"));
    facts.insert(QStringLiteral("dark mode"), isDarkMode() ? 1 : 0);
    facts.insert(QStringLiteral("days since first start"), daysSinceFirstStart());
    facts.insert(QStringLiteral("environment"), inquiry->packaging());
    facts.insert(QStringLiteral("display server"), inquiry->displayServer());
    return facts;
}

void UsageFacts::addSystemFacts(QHash<QString, QVariant> &properties)
{
    const SystemInquiry *inquiry = SystemInquiry::instance();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size is reported as 0 by 0, so both keys are still present.
    const QSize screenSize = screen ? screen->size() : QSize(0, 0);
    properties.insert(QStringLiteral("os type"), inquiry->osType());
    properties.insert(QStringLiteral("cpu"), inquiry->cpuArchitecture());
    properties.insert(QStringLiteral("cpu name"), inquiry->cpuName());
    properties.insert(QStringLiteral("cpu cores"), QThread::idealThreadCount());
    properties.insert(QStringLiteral("system memory"), inquiry->memorySize());
    properties.insert(QStringLiteral("form factor"), inquiry->formFactor());
    properties.insert(QStringLiteral("screen width"), screenSize.width());
    properties.insert(QStringLiteral("screen height"), screenSize.height());
}

QString UsageFacts::osLanguage(const QLocale &locale)
{
    // Cuts the locale name at the first underscore: "de_DE" gives "de". "zh_TW" gives "zh", and
    // its traditional script then makes it "zh-Hant".
    const QString language = locale.name().section(QLatin1Char('_'), 0, 0);
    const QString script = scriptCode(locale.script());
    if (language == QLatin1String("zh") && !script.isEmpty())
        return language + QLatin1Char('-') + script;
    return language;
}

int UsageFacts::daysSinceFirstStart()
{
    // Counts calendar days, not spans of 24 hours: a start on 1 March gives 2 on 3 March. The day
    // of the first start gives 0, the same as no stored date.
    const QDate firstStart = GSettings().firstStartDate();
    return firstStart.isValid() ? int(firstStart.daysTo(QDate::currentDate())) : 0;
}
