/*
 * Tests how the UI language is chosen and what is then derived from it: the name of a localized
 * document and the language item of the home page address. The choice goes from the command line
 * argument to the stored setting and on to the locale, and a code that is not acceptable counts as
 * missing at each step. Placeholder catalogues in a resource and the language in GSettings are
 * shared by the tests, so cleanup() puts both back after each data row.
 */
#include "gsettings.h"
#include "gurlprovider.h"
#include "testmain.h"
#include "translationmanager.h"

#include <QTemporaryDir>
#include <QUrlQuery>

// The placeholder catalogues (de, zh_CN, zh_TW, pt_BR) are empty files: enough
// for the matching rules, which only ask whether a catalogue exists.
// Q_INIT_RESOURCE declares a function and must not stand inside a namespace.
static void withoutCatalogues(bool without)
{
    if (without)
        Q_CLEANUP_RESOURCE(placeholder_translations);
    else
        Q_INIT_RESOURCE(placeholder_translations);
}

namespace {

// Each code holds something that has no place in a language code: a path separator, a dot, a query
// or fragment sign, a percent escape, white space or a letter outside ASCII. Most of them begin
// with the valid "de", so looking at the start alone would let them through.
const QStringList hostileCodes
    = {"../x", "de&x=1", "de#f", "a/b", "de.html", " ", "de\tx", "dé", "日本語", "de%2F", "de?x"};

} // namespace

class TestTranslationManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void availableLanguages_data();
    void availableLanguages();
    void matchLanguage_data();
    void matchLanguage();
    void localeLanguage_data();
    void localeLanguage();
    void chooseLanguage_data();
    void chooseLanguage();
    void installedLanguageTakesFileNameForm_data();
    void installedLanguageTakesFileNameForm();
    void hostileCodesNeverReachAPathOrQuery_data();
    void hostileCodesNeverReachAPathOrQuery();
    void localizedFileName_data();
    void localizedFileName();

private:
    QTemporaryDir m_dir;
};

// QtTest calls this after each data row, also after a failed one, so a row that took the
// catalogues away or stored a language does not change the next.
void TestTranslationManager::cleanup()
{
    withoutCatalogues(false);
    GSettings().setUiLanguage(QString());
}

void TestTranslationManager::availableLanguages_data()
{
    QTest::addColumn<bool>("withoutCatalogues");
    QTest::addColumn<QStringList>("available");
    // The codes come back with a hyphen although the catalogue files are named with an underscore,
    // and the comparison also fixes their order.
    QTest::newRow("placeholders") << false << QStringList {"zh-CN", "zh-TW", "de", "pt-BR"};
    QTest::newRow("none, as shipped") << true << QStringList();
}

void TestTranslationManager::availableLanguages()
{
    // This local hides the function of the same name, which is why the call below needs the
    // leading colons.
    QFETCH(bool, withoutCatalogues);
    QFETCH(QStringList, available);
    ::withoutCatalogues(withoutCatalogues);
    QCOMPARE(TranslationManager::availableLanguages(), available);
}

void TestTranslationManager::matchLanguage_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("language");

    QTest::newRow("region of a language") << QStringList {"de-CH"} << "de";
    // The order of the UI languages decides, not that of the catalogues: "fr-FR" finds nothing,
    // then "pt-BR" matches before "de" is looked at, though "de" stands earlier in the list of
    // catalogues.
    QTest::newRow("first match wins") << QStringList {"fr-FR", "pt-BR", "de"} << "pt-BR";
    QTest::newRow("simplified Chinese") << QStringList {"zh-Hans-CN"} << "zh-CN";
    QTest::newRow("traditional Chinese") << QStringList {"zh-Hant-TW"} << "zh-TW";
    // A Chinese region without a catalogue of its own is not given one of the other two; the
    // search goes on to "de".
    QTest::newRow("zh-HK matches neither") << QStringList {"zh-HK", "de"} << "de";
    // A shared language is not enough when the catalogue names a region: "pt-PT" does not take
    // "pt-BR", whereas "de-CH" takes the plain "de".
    QTest::newRow("Portuguese of Portugal") << QStringList {"pt-PT"} << "en";
    QTest::newRow("case matters") << QStringList {"DE"} << "en";
    QTest::newRow("nothing matches") << QStringList {"fr", "it"} << "en";
    QTest::newRow("no UI language") << QStringList() << "en";
}

void TestTranslationManager::matchLanguage()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, language);
    // The catalogues are passed in, so these rows do not depend on the state of the resource.
    QCOMPARE(TranslationManager::matchLanguage(uiLanguages, {"zh-CN", "zh-TW", "de", "pt-BR"}),
             language);
}

void TestTranslationManager::localeLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("withoutCatalogues");
    QTest::addColumn<QString>("language");

    const QLocale swiss(QLocale::German, QLocale::Switzerland);
    QTest::newRow("Swiss German") << swiss << false << "de";
    QTest::newRow("Chinese of Taiwan")
        << QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan) << false
        << "zh-TW";
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << false << "en";
    // The same locale as in the first row: only the missing catalogue turns "de" into "en".
    QTest::newRow("no catalogue shipped") << swiss << true << "en";
}

void TestTranslationManager::localeLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, withoutCatalogues);
    QFETCH(QString, language);
    ::withoutCatalogues(withoutCatalogues);
    QCOMPARE(TranslationManager::localeLanguage(locale), language);
}

void TestTranslationManager::chooseLanguage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("gui");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("language");

    // Just the program name, for the rows in which no argument takes part.
    const QStringList none {"Veltrane"};
    QTest::newRow("argument wins over setting")
        << QStringList {"Veltrane", "--language=de"} << true << "fr"
        << "de";
    QTest::newRow("first argument counts")
        << QStringList {"Veltrane", "--language=de", "--language=pt-BR"} << true << ""
        << "de";
    QTest::newRow("argument in a command line process")
        << QStringList {"Veltrane", "--language=pt-BR"} << false << ""
        << "pt-BR";
    // The value must be joined to the option by an equals sign; as two arguments it is passed over
    // and the setting decides.
    QTest::newRow("without = ignored")
        << QStringList {"Veltrane", "--language", "de"} << true << "fr"
        << "fr";
    QTest::newRow("case of the option matters")
        << QStringList {"Veltrane", "--Language=de"} << true << ""
        << "de";
    // An empty value is a choice of its own: the result is empty, neither the stored "fr" nor the
    // "de" of the locale.
    QTest::newRow("empty argument ends the choice")
        << QStringList {"Veltrane", "--language="} << true << "fr"
        << "";
    QTest::newRow("setting without catalogue") << none << true << "fr"
                                               << "fr";
    QTest::newRow("empty setting follows the locale") << none << true << ""
                                                      << "de";
    // Without a GUI neither the setting nor the locale is asked, so "fr" and Austrian German still
    // give "en".
    QTest::newRow("command line process") << none << false << "fr"
                                          << "en";
    // Only the first language argument is looked at. Once "../x" is refused, the valid "it" behind
    // it gets no turn and the stored "fr" is taken.
    QTest::newRow("hostile argument goes on to the setting")
        << QStringList {"Veltrane", "--language=../x", "--language=it"} << true << "fr"
        << "fr";
    QTest::newRow("hostile argument in a command line process")
        << QStringList {"Veltrane", "--language=de&x=1"} << false << ""
        << "en";
    // "de#f" is not cut down to "de"; the result comes from the Austrian locale.
    QTest::newRow("hostile setting goes on to the locale") << none << true << "de#f"
                                                           << "de";
}

void TestTranslationManager::chooseLanguage()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, gui);
    QFETCH(QString, stored);
    QFETCH(QString, language);
    QCOMPARE(TranslationManager::chooseLanguage(arguments, gui, stored,
                                                QLocale(QLocale::German, QLocale::Austria)),
             language);
}

void TestTranslationManager::installedLanguageTakesFileNameForm_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("language");
    QTest::newRow("pt-BR") << "pt-BR"
                           << "pt_BR";
    QTest::newRow("zh-TW") << "zh-TW"
                           << "zh_TW";
    QTest::newRow("without catalogue") << "fr"
                                       << "fr";
}

// Through the real start-up route: a GUI application without the argument
// reads the setting.
void TestTranslationManager::installedLanguageTakesFileNameForm()
{
    QFETCH(QString, stored);
    QFETCH(QString, language);
    // Must be stored before installTranslators(), which reads it.
    GSettings().setUiLanguage(stored);
    TranslationManager manager;
    manager.installTranslators(QCoreApplication::instance());
    QCOMPARE(manager.language(), language);
}

void TestTranslationManager::hostileCodesNeverReachAPathOrQuery_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("fromArgument");
    // Two rows for each code, one for each way in. The code is an argument of the row name's
    // format, not the format itself, so the percent sign in "de%2F" does no harm.
    for (const QString &code : hostileCodes) {
        QTest::addRow("argument %s", qPrintable(code)) << code << true;
        QTest::addRow("setting %s", qPrintable(code)) << code << false;
    }
}

// A refused code is as good as absent: the language comes from the locale,
// the document stays the one asked for, and the home page carries one item.
void TestTranslationManager::hostileCodesNeverReachAPathOrQuery()
{
    QFETCH(QString, code);
    QFETCH(bool, fromArgument);
    const QLocale swiss(QLocale::German, QLocale::Switzerland);
    // Whichever way the code comes in, the other source is left empty, so only the locale can
    // supply the expected "de".
    const QString chosen = fromArgument
        ? TranslationManager::chooseLanguage({"Veltrane", "--language=" + code}, true, "", swiss)
        : TranslationManager::chooseLanguage({"Veltrane"}, true, code, swiss);
    QCOMPARE(chosen, QStringLiteral("de"));

    GSettings().setUiLanguage(code);
    // The shared instance, because the GUrlProvider below is handed no manager and its address is
    // compared with this one's language.
    TranslationManager *manager = TranslationManager::instance();
    manager->installTranslators(QCoreApplication::instance());
    QVERIFY(TranslationManager::isAcceptableCode(manager->language()));
    // Nothing is created in m_dir, so no language variant exists and the path must come back as it
    // went in.
    const QString document = m_dir.filePath(QStringLiteral("LicenseAgreement.html"));
    QCOMPARE(manager->localizedFileName(document), document);
    const QUrlQuery query(GUrlProvider(QStringLiteral("Veltrane")).homePageUrl());
    // A code put in unescaped would show here: "de&x=1" would make two items, lang and x.
    QCOMPARE(query.queryItems().size(), 1);
    QCOMPARE(query.queryItemValue(QStringLiteral("lang")), manager->language());

    // The direct way in, which goes past chooseLanguage(): afterwards the language must still be
    // an acceptable code and not empty.
    manager->setLanguage(code);
    QVERIFY(TranslationManager::isAcceptableCode(manager->language()));
    QVERIFY(!manager->language().isEmpty());
}

void TestTranslationManager::localizedFileName_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("result");

    QTest::newRow("variant exists") << "de"
                                    << "doc.html"
                                    << "doc.de.html"
                                    << "doc.de.html";
    // A variant for another language does not count, so the plain document is returned.
    QTest::newRow("no variant") << "de"
                                << "doc.html"
                                << "doc.fr.html"
                                << "doc.html";
    // The language is set with a hyphen but looked up with an underscore in the file name.
    QTest::newRow("file-name form") << "pt-BR"
                                    << "doc.html"
                                    << "doc.pt_BR.html"
                                    << "doc.pt_BR.html";
    QTest::newRow("before the last dot") << "de"
                                         << "archive.tar.gz"
                                         << "archive.tar.de.gz"
                                         << "archive.tar.de.gz";
    // The code goes in before a dot; a name without one is returned unchanged even though
    // README.de exists.
    QTest::newRow("without a dot") << "de"
                                   << "README"
                                   << "README.de"
                                   << "README";
}

void TestTranslationManager::localizedFileName()
{
    QFETCH(QString, language);
    QFETCH(QString, path);
    QFETCH(QString, existing);
    QFETCH(QString, result);
    QTemporaryDir dir;
    QFile file(dir.filePath(existing));
    // An empty file is enough, as only its existence matters. The plain document is not created,
    // yet its path is still the answer when no variant fits.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    TranslationManager manager;
    manager.setLanguage(language);
    QCOMPARE(manager.localizedFileName(dir.filePath(path)), dir.filePath(result));
}

// A GUI application is needed here: installTranslators() reads the stored setting only in one.
VELTRANE_TEST_GUI_MAIN(TestTranslationManager)
#include "tst_translationmanager.moc"
