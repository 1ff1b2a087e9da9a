/*
 * Turns a language choice into three installed Qt translators. The choice falls through command
 * line, stored setting and locale, and the static functions take these as arguments, so they work
 * without the shared instance. The result lands in m_language, which loadTranslators() rewrites
 * into file-name form before it builds the resource paths. setLanguage() repeats the loading at
 * run time with the same translator objects.
 */
#include "translationmanager.h"

#include "gsettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

namespace {

const QString languageOption = QStringLiteral("--language=");

const QStringList candidateLanguages = {
    QStringLiteral("en"), QStringLiteral("zh-CN"), QStringLiteral("zh-TW"), QStringLiteral("de"),
    QStringLiteral("es"), QStringLiteral("fr"),    QStringLiteral("it"),    QStringLiteral("ja"),
    QStringLiteral("ko"), QStringLiteral("nl"),    QStringLiteral("pl"),    QStringLiteral("pt-BR"),
};

QString fileNameForm(QString code)
{
    // The code is taken by value because replace() changes the string in place; "pt-BR" becomes
    // "pt_BR".
    return code.replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString catalogue(const QString &pathPattern, const QString &code)
{
    return QString(pathPattern).replace(QStringLiteral("%1"), code);
}

const QString applicationCatalogue = QStringLiteral(":/translations/%1.qm");

} // namespace

TranslationManager::TranslationManager(const QLocale &locale) : m_locale(locale) { }

TranslationManager::~TranslationManager() = default;

TranslationManager *TranslationManager::instance()
{
    static TranslationManager manager;
    return &manager;
}

void TranslationManager::installTranslators(QCoreApplication *application)
{
    // The choice must come first, since loadTranslators() reads m_language.
    m_language = chooseLanguage(application);
    loadTranslators();
}

QString TranslationManager::localizedFileName(const QString &path) const
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path;
    // mid(dot) still begins with the dot: "guide.html" with "pt_BR" gives "guide.pt_BR.html".
    const QString variant = path.left(dot) + QLatin1Char('.') + m_language + path.mid(dot);
    return QFile::exists(variant) ? variant : path;
}

void TranslationManager::setLanguage(const QString &code)
{
    // Removed before loading, so that a translator whose catalogue is missing for the new code
    // does not stay installed.
    QCoreApplication::removeTranslator(&m_applicationTranslator);
    QCoreApplication::removeTranslator(&m_frameworkTranslator);
    QCoreApplication::removeTranslator(&m_toolkitTranslator);
    // An empty code needs its own test, because isAcceptableCode() finds no character in it to
    // reject.
    m_language = code.isEmpty() || !isAcceptableCode(code) ? localeLanguage(m_locale) : code;
    loadTranslators();
}

QStringList TranslationManager::availableLanguages()
{
    QStringList available;
    for (const QString &candidate : candidateLanguages) {
        // Candidates are written with "-" but the catalogue files are named with "_"; the returned
        // list keeps the "-" form that matchLanguage() compares.
        if (QFile::exists(catalogue(applicationCatalogue, fileNameForm(candidate))))
            available.append(candidate);
    }
    return available;
}

bool TranslationManager::isAcceptableCode(const QString &code)
{
    for (const QChar c : code) {
        const bool acceptable = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
            || c == QLatin1Char('_');
        if (!acceptable)
            return false;
    }
    return true;
}

QString TranslationManager::chooseLanguage(const QStringList &arguments, bool guiApplication,
                                           const QString &storedLanguage, const QLocale &locale)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(languageOption)) {
            const QString code = argument.mid(languageOption.size());
            if (isAcceptableCode(code))
                return code;
            // The first language argument decides: if its code is unacceptable, later ones are not
            // tried and the choice goes on as if none had been given.
            break;
        }
    }
    if (!guiApplication)
        return QStringLiteral("en");
    if (!storedLanguage.isEmpty() && isAcceptableCode(storedLanguage))
        return storedLanguage;
    return localeLanguage(locale);
}

QString TranslationManager::localeLanguage(const QLocale &locale)
{
    return matchLanguage(locale.uiLanguages(), availableLanguages());
}

// The user's order of preference wins over the order of the available codes. "de-AT" matches "de"
// by prefix, whereas "pt-PT" does not match "pt-BR" and the search moves on to the next UI
// language.
QString TranslationManager::matchLanguage(const QStringList &uiLanguages,
                                          const QStringList &available)
{
    for (QString uiLanguage : uiLanguages) {
        // The script forms name no region, so the prefix test could not match them to zh-CN or
        // zh-TW; "zh-Hans-SG" therefore becomes "zh-CN".
        if (uiLanguage.startsWith(QLatin1String("zh-Hans")))
            uiLanguage = QStringLiteral("zh-CN");
        else if (uiLanguage.startsWith(QLatin1String("zh-Hant")))
            uiLanguage = QStringLiteral("zh-TW");
        for (const QString &code : available) {
            if (uiLanguage.startsWith(code))
                return code;
        }
    }
    return QStringLiteral("en");
}

QString TranslationManager::chooseLanguage(QCoreApplication *application) const
{
    const bool gui = qobject_cast<QGuiApplication *>(application) != nullptr;
    // The settings are opened only for a GUI application, as the choice ignores them otherwise.
    const QString stored = gui ? GSettings().uiLanguage() : QString();
    const QStringList arguments = application ? QCoreApplication::arguments() : QStringList();
    return chooseLanguage(arguments, gui, stored, m_locale);
}

void TranslationManager::loadTranslators()
{
    m_language = fileNameForm(m_language);
    // Qt asks the translator installed last first, so the application's texts win over the
    // framework's, and those over the toolkit's.
    loadTranslator(m_toolkitTranslator, QStringLiteral(":/brv_translations/qt_%1.qm"));
    loadTranslator(m_frameworkTranslator, QStringLiteral(":/brv_translations/%1.qm"));
    loadTranslator(m_applicationTranslator, applicationCatalogue);
}

void TranslationManager::loadTranslator(QTranslator &translator, const QString &pathPattern)
{
    if (translator.load(catalogue(pathPattern, m_language)))
        QCoreApplication::installTranslator(&translator);
}
