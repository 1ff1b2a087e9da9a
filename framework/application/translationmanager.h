#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

class QCoreApplication;

// Chooses the interface language once at start-up and installs the toolkit's,
// the framework's and the application's catalogue for it; afterwards it
// answers which code is in force and which language variant of a local
// document to show. Codes are tags with "-" ("pt-BR") until the first
// catalogue load, and in file-name form with "_" (pt_BR) from then on.
//
// A code from the command line, the settings or setLanguage is accepted only
// when it is made of ASCII letters, digits, "-" and "_", since it becomes part
// of resource names, a file path and web queries; any other code is ignored as
// if it were absent.
class TranslationManager
{
public:
    // The process-wide manager uses the default locale of its first use;
    // tests build their own.
    explicit TranslationManager(const QLocale &locale = QLocale());
    ~TranslationManager();
    TranslationManager(const TranslationManager &) = delete;
    TranslationManager &operator=(const TranslationManager &) = delete;

    static TranslationManager *instance();

    // Chooses the language and installs the three catalogues; a missing
    // catalogue is skipped without a message.
    void installTranslators(QCoreApplication *application);
    QString language() const { return m_language; }
    // The sibling with "." and the language code before the last "." of the
    // path when that file exists, else the path.
    QString localizedFileName(const QString &path) const;
    // Removes the installed catalogues and installs those of the code; an
    // empty or unacceptable code selects the locale's language.
    void setLanguage(const QString &code);

    // The candidate languages that have an application catalogue.
    static QStringList availableLanguages();
    static bool isAcceptableCode(const QString &code);
    // The first "--language=" argument, else (for a GUI application) the
    // stored setting, else the locale's language; a non-GUI application
    // without the argument gets "en".
    static QString chooseLanguage(const QStringList &arguments, bool guiApplication,
                                  const QString &storedLanguage, const QLocale &locale);
    static QString localeLanguage(const QLocale &locale);
    // The first available code that a UI language starts with, "zh-Hans" and
    // "zh-Hant" read as zh-CN and zh-TW; "en" when none matches.
    static QString matchLanguage(const QStringList &uiLanguages, const QStringList &available);

private:
    QString chooseLanguage(QCoreApplication *application) const;
    void loadTranslators();
    void loadTranslator(QTranslator &translator, const QString &pathPattern);

    QLocale m_locale;
    QTranslator m_toolkitTranslator;
    QTranslator m_frameworkTranslator;
    QTranslator m_applicationTranslator;
    QString m_language;
};
