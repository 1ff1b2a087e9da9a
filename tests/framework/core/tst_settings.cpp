/*
 * Tests the settings stores GSettings and GlobalSettings against the settings file that Qt picks
 * for the application identity. The identity is applied once before the first test, and the file
 * is emptied before each test run, so a test can name the exact set of keys it expects. Many tests
 * write through a store and then compare the store's answers with the text on disk, which the free
 * helpers parse. The in-memory mode and the settings path are static state of GSettingsBase, so
 * both are set back after each test. Data-driven tests repeat one body for the file and for the
 * in-memory mode, or carry reader and writer closures as table columns.
 */
#include "applicationidentity.h"
#include "globalsettings.h"
#include "gsettings.h"
#include "testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

using Reader = std::function<QVariant(GSettingsBase &)>;
using Writer = std::function<void(GSettingsBase &)>;
// QTest::addColumn and QFETCH pass values through Qt's metatype system, which has no entry for a
// std::function type until it is declared here.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Writer)

namespace {

// The path is spelled out and not asked from QSettings. If the organization or application name
// changed, the stores would write elsewhere, and the tests that expect keys in this file would
// fail.
QString settingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/veltrane.org/Veltrane.conf");
}

// A file that can't be opened reads as empty, so "no file yet" and "file without keys" look the
// same to the helpers below.
QByteArray settingsFileText()
{
    QFile file(settingsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The keys as the file spells them: "section/key", root keys without a
// section. Read from the text, not through QSettings, which caches files.
QStringList fileKeys()
{
    QStringList keys;
    QString section;
    const QList<QByteArray> lines = settingsFileText().split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Strips the two brackets: "[updater]" has 9 characters, so mid(1, 7) gives "updater".
            section = line.mid(1, line.size() - 2);
            // QSettings puts keys without a group under [General]. Clearing the name makes such a
            // key come out as "k" and not as "General/k".
            if (section == QLatin1String("General"))
                section.clear();
        } else if (line.contains(QLatin1Char('='))) {
            // The first equals sign ends the key, because QSettings escapes that character inside
            // key names; later ones belong to the value. Letters, digits, dots, dashes and
            // underscores stay as they are, so "feedBack.mail" needs no decoding. A key nested two
            // levels deep would show a backslash for its second slash, as QSettings writes it.
            const QString key = line.left(line.indexOf(QLatin1Char('='))).trimmed();
            keys.append(section.isEmpty() ? key : section + QLatin1Char('/') + key);
        }
    }
    // QString order is by code unit, with capitals before small letters. Expected lists must be
    // given in this order, whatever the order of the lines in the file.
    keys.sort();
    return keys;
}

// The raw value text of a root key in the file.
QString fileValue(const QString &key)
{
    const QList<QByteArray> lines = settingsFileText().split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw);
        // The equals sign is part of the prefix, so that "firstStart" doesn't match the line
        // "firstStartDate=...". Section headers are not tracked, and the first matching line wins,
        // so the key asked for must not also occur inside an earlier section. The result keeps any
        // quotes or escapes that QSettings wrote.
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

// Goes past the stores and writes with a plain QSettings, so the value lands in the file even
// while the in-memory mode is on. The local object is destroyed on return and writes its change
// out then, so callers can read the file text right after.
void writeToFile(const QString &key, const QVariant &value)
{
    QSettings settings;
    settings.setValue(key, value);
}

// Builds the expected digest independently of the stores: MD5 over the UTF-8 bytes, as 32
// lower-case hex digits.
QString md5(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

// Qt Test finds the tests through the private slots. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row, with init() and cleanup() around each
// row.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void storesInTheFileUnderOurNames();
    void derivedStoresShareTheFile();
    void groupsAddressFullKeys_data();
    void groupsAddressFullKeys();
    void groupedKeyMatchesRootPath_data();
    void groupedKeyMatchesRootPath();
    void endGroupWithoutGroupIsIgnored();
    void removeOfAGroupName_data();
    void removeOfAGroupName();
    void allKeysAreSortedCaseSensitively_data();
    void allKeysAreSortedCaseSensitively();
    void removeAllExcept_data();
    void removeAllExcept();
    void flushKeepsFirstStartAndStatisticsKeys();
    void inMemoryModeStartsFromTheFileAndWritesNothing();
    void inMemoryModeReachesStoresBuiltEarlier();
    void inMemoryModeSwitchedOnTwiceIsNotRefreshed();
    void settingsFileAffectsLaterStoresOnly();

    void typedKeyDefaults_data();
    void typedKeyDefaults();
    void typedKeysWriteTheirKeys_data();
    void typedKeysWriteTheirKeys();
    void crashLoggerCheckDefaultsToNow();
    void checkFirstStartStampsTheDateOnce();
    void recentFiles();
    void setLikeListsGrowOnlyByNewItems();
    void trackingAgreementIsRememberedByDigest();
    void usageCountStartsAtOne();
    void splitTestValuesLeaveNoGroupOpen();
};

void TestSettings::initTestCase()
{
    // Must come before the first QSettings is built without arguments, as that constructor takes
    // the organization and application names from the application object. If this function fails,
    // Qt Test runs none of the test functions, and so not init() either, which clears the file.
    ApplicationIdentity::apply();
    QVERIFY(settingsFilePath().startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
}

void TestSettings::init()
{
    // clear() alone may leave the old text on disk for a while; sync() writes the empty state at
    // once, so the helpers that read the file as text see no keys. typedKeysWriteTheirKeys() also
    // calls this halfway through to start afresh.
    QSettings settings;
    settings.clear();
    settings.sync();
}

void TestSettings::cleanup()
{
    // Qt Test calls cleanup() after a failed check too, so a test may return early with the mode
    // on or another path set without disturbing the next one.
    GSettingsBase::setInMemoryMode(false);
    GSettingsBase::setSettingsFile(QString());
}

void TestSettings::storesInTheFileUnderOurNames()
{
    {
        // The inner block destroys the store before the file is read. There is no sync() here, so
        // the test also requires that a store going out of scope leaves its values on disk.
        GlobalSettings settings;
        settings.setValue(QStringLiteral("lastExporter"), QStringLiteral("box2d"));
        settings.setValue(QStringLiteral("windowSettings/geometry"), 7);
    }
    QCOMPARE(fileKeys(), QStringList({"lastExporter", "windowSettings/geometry"}));
    QCOMPARE(fileValue(QStringLiteral("lastExporter")), QStringLiteral("box2d"));
}

void TestSettings::derivedStoresShareTheFile()
{
    GlobalSettings global;
    global.setValue(QStringLiteral("k"), 1);
    // The second store is built while the first is still alive, so the value is pushed out
    // explicitly and not left to the destructor.
    global.sync();
    GSettings framework;
    QCOMPARE(framework.value(QStringLiteral("k")).toInt(), 1);
}

// Each row opens its groups in list order, writes one relative key and names the full key that
// must result.
void TestSettings::groupsAddressFullKeys_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fullKey");

    QTest::newRow("no group") << QStringList() << "k"
                              << "k";
    QTest::newRow("nested groups") << QStringList({"updater", "skipped"}) << "k"
                                   << "updater/skipped/k";
    QTest::newRow("group ending in a slash") << QStringList({"a/"}) << "k"
                                             << "a/k";
    // An empty group name adds no prefix and no slash.
    QTest::newRow("empty group") << QStringList({""}) << "k"
                                 << "k";
    // Joining "a//" and "k" with a slash would give three slashes. The expected "a//k" has one
    // fewer, just as "a/" in the row above gives "a/k" and not "a//k".
    QTest::newRow("three slashes become two") << QStringList({"a//"}) << "k"
                                              << "a//k";
    QTest::newRow("group path") << QStringList({"a/b"}) << "k"
                                << "a/b/k";
}

// In the in-memory mode the table key is built from the group stack alone.
void TestSettings::groupsAddressFullKeys()
{
    QFETCH(QStringList, groups);
    QFETCH(QString, key);
    QFETCH(QString, fullKey);

    // init() has emptied the file, so the table starts without entries and the one key written
    // below is the only one that can show up.
    GSettingsBase::setInMemoryMode(true);
    GSettings grouped;
    for (const QString &group : groups)
        grouped.beginGroup(group);
    grouped.setValue(key, 42);
    QVERIFY(grouped.contains(key));
    QCOMPARE(grouped.value(key).toInt(), 42);

    // The temporary store has no open group, so allKeys() lists the full key. Comparing with a
    // list of one element also shows that no second spelling of the key was stored.
    QCOMPARE(GSettings().allKeys(), QStringList(fullKey));
}

void TestSettings::groupedKeyMatchesRootPath_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::newRow("file") << false;
    QTest::newRow("in memory") << true;
}

// Writes under a group in one store and reads from the root of another through skippedVersions(),
// so the typed accessor and the hand-written group path must agree on "updater/skippedversions".
void TestSettings::groupedKeyMatchesRootPath()
{
    QFETCH(bool, inMemory);
    GSettingsBase::setInMemoryMode(inMemory);

    GSettings grouped;
    grouped.beginGroup(QStringLiteral("updater"));
    grouped.setValue(QStringLiteral("skippedversions"), QStringList({"1.0", "1.1"}));
    grouped.sync();

    GSettings root;
    QCOMPARE(root.skippedVersions(), QStringList({"1.0", "1.1"}));
    grouped.endGroup();
    // With the group closed, the short name means a root key, which was not written; the same
    // store must now use the full path.
    QVERIFY(!grouped.contains(QStringLiteral("skippedversions")));
    QVERIFY(grouped.contains(QStringLiteral("updater/skippedversions")));
}

void TestSettings::endGroupWithoutGroupIsIgnored()
{
    GSettings settings;
    // An unmatched endGroup() must not upset the group opened next: "k" still lands in "g".
    settings.endGroup();
    settings.beginGroup(QStringLiteral("g"));
    settings.setValue(QStringLiteral("k"), 1);
    settings.endGroup();
    // The second call has no group left to close. The key that follows must be stored at the root,
    // as "r".
    settings.endGroup();
    settings.setValue(QStringLiteral("r"), 2);
    settings.sync();
    QCOMPARE(fileKeys(), QStringList({"g/k", "r"}));
}

// The two modes are expected to differ. In the file, removing "group" takes group/a and group/b
// with it. In memory only an entry named exactly "group" would go, and since there is none, all
// three keys stay.
void TestSettings::removeOfAGroupName_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("file removes the keys below") << false << QStringList({"groupie"});
    QTest::newRow("in memory removes the exact entry only")
        << true << QStringList({"group/a", "group/b", "groupie"});
}

void TestSettings::removeOfAGroupName()
{
    QFETCH(bool, inMemory);
    QFETCH(QStringList, remaining);

    writeToFile(QStringLiteral("group/a"), 1);
    writeToFile(QStringLiteral("group/b"), 2);
    // Shares its first letters with "group" but has no slash after them, so it catches a removal
    // that compares bare prefixes.
    writeToFile(QStringLiteral("groupie"), 3);
    // Switched on after the writes, because the in-memory table takes its entries from the file at
    // this moment.
    GSettingsBase::setInMemoryMode(inMemory);
    GSettings settings;
    settings.remove(QStringLiteral("group"));
    QCOMPARE(settings.allKeys(), remaining);
}

void TestSettings::allKeysAreSortedCaseSensitively_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::newRow("file") << false;
    QTest::newRow("in memory") << true;
}

void TestSettings::allKeysAreSortedCaseSensitively()
{
    QFETCH(bool, inMemory);
    GSettingsBase::setInMemoryMode(inMemory);

    GSettings settings;
    // The keys are written out of order to make the sorting visible. Capitals precede small
    // letters, so "A" and "B" lead and "a/Y" comes before "a/y/x". The slash has a lower code than
    // letters, so "a/z" comes before "ab".
    for (const char *key : {"b", "a/z", "B", "a/Y", "a/y/x", "ab", "A"})
        settings.setValue(QString::fromLatin1(key), 1);
    QCOMPARE(settings.allKeys(), QStringList({"A", "B", "a/Y", "a/y/x", "a/z", "ab", "b"}));

    // Inside the group the names lose their "a/" prefix and keep the order; "ab" is not below the
    // group and must not be listed.
    settings.beginGroup(QStringLiteral("a"));
    QCOMPARE(settings.allKeys(), QStringList({"Y", "y/x", "z"}));
}

void TestSettings::removeAllExcept_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("keep");
    QTest::addColumn<QStringList>("remaining");

    for (const bool inMemory : {false, true}) {
        // The suffix keeps row names distinct, as each case is added once per mode.
        const QByteArray mode = inMemory ? " in memory" : " in the file";
        QTest::newRow("empty list removes everything" + mode)
            << inMemory << QString() << QStringList() << QStringList();
        QTest::newRow("kept keys stay" + mode)
            << inMemory << QString() << QStringList({"firstStart", "updater/skippedversions"})
            << QStringList({"firstStart", "updater/skippedversions"});
        // Names to keep are matched with case: "firststart" doesn't protect "firstStart", so
        // nothing remains.
        QTest::newRow("case differs" + mode)
            << inMemory << QString() << QStringList({"firststart", "Updater/skippedversions"})
            << QStringList();
        // A group name protects only a key of exactly that name. No key is called just "updater",
        // so the keys below it go as well.
        QTest::newRow("group name keeps nothing below it" + mode)
            << inMemory << QString() << QStringList({"updater"}) << QStringList();
        // With a group open the removal reaches only the keys below it. The three root keys stay
        // although the list is empty, with "Zeta" first because of its capital.
        QTest::newRow("inside a group, empty list" + mode)
            << inMemory << "updater" << QStringList()
            << QStringList({"Zeta", "firstStart", "uiLanguage"});
        // Names to keep are relative to the open group: "skippedversions" saves
        // updater/skippedversions, while updater/last is removed.
        QTest::newRow("inside a group, relative key" + mode)
            << inMemory << "updater" << QStringList({"skippedversions"})
            << QStringList({"Zeta", "firstStart", "uiLanguage", "updater/skippedversions"});
    }
}

void TestSettings::removeAllExcept()
{
    QFETCH(bool, inMemory);
    QFETCH(QString, group);
    QFETCH(QStringList, keep);
    QFETCH(QStringList, remaining);

    writeToFile(QStringLiteral("firstStart"), false);
    writeToFile(QStringLiteral("uiLanguage"), QStringLiteral("de"));
    writeToFile(QStringLiteral("Zeta"), 1);
    writeToFile(QStringLiteral("updater/skippedversions"), QStringLiteral("2.0"));
    writeToFile(QStringLiteral("updater/last"), QStringLiteral("x"));
    GSettingsBase::setInMemoryMode(inMemory);

    GSettings settings;
    if (!group.isEmpty())
        settings.beginGroup(group);
    settings.removeAllExcept(keep);
    // The store above may still have its group open and would then list relative names, so the
    // full keys are read through a fresh one.
    GSettings root;
    QCOMPARE(root.allKeys(), remaining);
}

void TestSettings::flushKeepsFirstStartAndStatisticsKeys()
{
    // Pins the exact list and its order, since the checks below depend on these three keys
    // surviving.
    QCOMPARE(GSettingsBase::keysKeptOnFlush(),
             QStringList({"firstStart", "firstStartDate", "statisticsUUID"}));
    {
        GlobalSettings settings;
        // This call has a side effect the test relies on: it stores firstStart and firstStartDate,
        // two of the three keys to be kept.
        QVERIFY(settings.checkFirstStart());
        settings.setStatisticsUUID(QStringLiteral("uuid"));
        settings.addRecentFile(QStringLiteral("/a.vwb"));
        settings.incrementUsageCount(QStringLiteral("publish"));
        settings.setValue(QStringLiteral("windowSettings/geometry"), 1);
    }
    {
        GSettings settings;
        settings.removeAllExcept(GSettingsBase::keysKeptOnFlush());
    }
    QCOMPARE(fileKeys(), QStringList({"firstStart", "firstStartDate", "statisticsUUID"}));
    // Because firstStart survived with the value false, a new store must not report a first start
    // again after the flush.
    GSettings settings;
    QVERIFY(!settings.checkFirstStart());
}

// Follows one key through the mode: "kept" holds "file" at first, "memory" while the mode is on,
// and "file" again after it is switched off. The file text is compared byte for byte twice, after
// the writes and after leaving the mode.
void TestSettings::inMemoryModeStartsFromTheFileAndWritesNothing()
{
    writeToFile(QStringLiteral("kept"), QStringLiteral("file"));
    writeToFile(QStringLiteral("group/inner"), 5);
    const QByteArray before = settingsFileText();

    GSettingsBase::setInMemoryMode(true);
    {
        GSettings settings;
        QCOMPARE(settings.allKeys(), QStringList({"group/inner", "kept"}));
        QCOMPARE(settings.value(QStringLiteral("group/inner")).toInt(), 5);
        settings.setValue(QStringLiteral("kept"), QStringLiteral("memory"));
        settings.setValue(QStringLiteral("added"), 1);
        settings.sync();
    }
    // The store that made the changes is gone, yet a new one sees them: the table belongs to the
    // mode and is shared by the stores, not owned by one of them.
    GSettings later;
    QCOMPARE(later.value(QStringLiteral("kept")).toString(), QStringLiteral("memory"));
    QVERIFY(later.contains(QStringLiteral("added")));
    QCOMPARE(settingsFileText(), before);

    // The same object now answers from the file, although it was built while the mode was on. The
    // mode is thus looked up on access and not fixed at construction.
    GSettingsBase::setInMemoryMode(false);
    QCOMPARE(later.value(QStringLiteral("kept")).toString(), QStringLiteral("file"));
    QVERIFY(!later.contains(QStringLiteral("added")));
    QCOMPARE(settingsFileText(), before);
}

void TestSettings::inMemoryModeReachesStoresBuiltEarlier()
{
    // Built before the switch on purpose. Its write must still go to the shared table, where a
    // later store finds it, and not to the file.
    GSettings early;
    GSettingsBase::setInMemoryMode(true);
    early.setValue(QStringLiteral("k"), 1);
    GSettings later;
    QCOMPARE(later.value(QStringLiteral("k")).toInt(), 1);
    QVERIFY(fileKeys().isEmpty());
}

void TestSettings::inMemoryModeSwitchedOnTwiceIsNotRefreshed()
{
    GSettingsBase::setInMemoryMode(true);
    writeToFile(QStringLiteral("late"), 1);
    // Switching on a mode that is already on must not load the file again, as that would throw
    // away changes held in memory. The key "late" reached the file after the first switch, so it
    // has to stay unseen.
    GSettingsBase::setInMemoryMode(true);
    GSettings settings;
    QVERIFY(!settings.contains(QStringLiteral("late")));
}

void TestSettings::settingsFileAffectsLaterStoresOnly()
{
    // Declared before the stores, so it is destroyed after them; a store that still writes in its
    // destructor finds the directory in place.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("other.ini"));

    // A store takes its file when it is built. This one keeps the platform file although the path
    // changes on the next line, and both then write the same key with different values.
    GSettings before;
    GSettingsBase::setSettingsFile(path);
    GSettings after;
    before.setValue(QStringLiteral("where"), QStringLiteral("platform"));
    after.setValue(QStringLiteral("where"), QStringLiteral("ini"));
    before.sync();
    after.sync();

    QCOMPARE(fileValue(QStringLiteral("where")), QStringLiteral("platform"));
    QSettings ini(path, QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("where")).toString(), QStringLiteral("ini"));
}

// One row per accessor, with the value expected from an empty file. crashLoggerLastCheck() has no
// row because its default is the current time, which a fixed table can't hold; it has a test of
// its own.
void TestSettings::typedKeyDefaults_data()
{
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("firstStart") << Reader([](GSettingsBase &s) { return s.firstStart(); })
                                << QVariant(true);
    QTest::newRow("firstStartDate")
        << Reader([](GSettingsBase &s) { return s.firstStartDate(); }) << QVariant(QDate());
    QTest::newRow("recentFileList")
        << Reader([](GSettingsBase &s) { return s.recentFileList(); }) << QVariant(QStringList());
    // Tests isNull() inside the reader, because a null and an empty QString compare equal and a
    // plain comparison couldn't tell them apart.
    QTest::newRow("mostRecentFile is null")
        << Reader([](GSettingsBase &s) { return s.mostRecentFile().isNull(); }) << QVariant(true);
    QTest::newRow("reopenLastProjects")
        << Reader([](GSettingsBase &s) { return s.reopenLastProjects(); }) << QVariant(true);
    QTest::newRow("openFileList") << Reader([](GSettingsBase &s) { return s.openFileList(); })
                                  << QVariant(QStringList());
    QTest::newRow("enableBetaUpdates")
        << Reader([](GSettingsBase &s) { return s.enableBetaUpdates(); }) << QVariant(false);
    QTest::newRow("autoUpdatesEnabled")
        << Reader([](GSettingsBase &s) { return s.autoUpdatesEnabled(); }) << QVariant(true);
    QTest::newRow("sendStatisticsEnabled")
        << Reader([](GSettingsBase &s) { return s.sendStatisticsEnabled(); }) << QVariant(false);
    QTest::newRow("statisticsUUID")
        << Reader([](GSettingsBase &s) { return s.statisticsUUID(); }) << QVariant(QString());
    QTest::newRow("feedBack.mail")
        << Reader([](GSettingsBase &s) { return s.feedbackMail(); }) << QVariant(QString());
    QTest::newRow("test group has no value")
        << Reader([](GSettingsBase &s) { return s.hasSplitTestValue(QStringLiteral("x")); })
        << QVariant(false);
    QTest::newRow("test group value")
        << Reader([](GSettingsBase &s) { return s.splitTestValue(QStringLiteral("x")); })
        << QVariant(QString());
    QTest::newRow("uiLanguage") << Reader([](GSettingsBase &s) { return s.uiLanguage(); })
                                << QVariant(QString());
    // The accessor asks the negated question, so an empty list of displayed items gives true here
    // and false in the write test.
    QTest::newRow("displayedHelpItems") << Reader([](GSettingsBase &s) {
        return s.isHelpItemNotYetDisplayed(QStringLiteral("intro"));
    }) << QVariant(true);
    QTest::newRow("usageStatistics")
        << Reader([](GSettingsBase &s) { return s.usageCount(QStringLiteral("publish")); })
        << QVariant(0);
    QTest::newRow("trackingAgreementPresented") << Reader([](GSettingsBase &s) {
        return s.isTrackingAgreementPresented(QStringLiteral("terms"));
    }) << QVariant(false);
    QTest::newRow("updater/skippedversions")
        << Reader([](GSettingsBase &s) { return s.skippedVersions(); }) << QVariant(QStringList());
}

void TestSettings::typedKeyDefaults()
{
    QFETCH(Reader, read);
    QFETCH(QVariant, expected);

    GlobalSettings settings;
    QCOMPARE(read(settings), expected);
    QVERIFY(fileKeys().isEmpty());
}

// Each row pairs a setter with its getter and names the one key the setter may create, written as
// a full path.
void TestSettings::typedKeysWriteTheirKeys_data()
{
    QTest::addColumn<Writer>("write");
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QString>("fileKey");
    QTest::addColumn<QVariant>("expected");

    const QDateTime checked(QDate(2024, 2, 29), QTime(13, 14, 15));
    // The closure copies the date. It runs from the table after this function has returned, when a
    // reference to the local variable would dangle.
    QTest::newRow("crashlogger-last-check")
        << Writer([checked](GSettingsBase &s) { s.setCrashLoggerLastCheck(checked); })
        << Reader([](GSettingsBase &s) { return s.crashLoggerLastCheck(); })
        << "crashlogger-last-check" << QVariant(checked);
    QTest::newRow("recentFileList")
        << Writer([](GSettingsBase &s) { s.addRecentFile(QStringLiteral("/a.vwb")); })
        << Reader([](GSettingsBase &s) { return s.recentFileList(); }) << "recentFileList"
        << QVariant(QStringList({"/a.vwb"}));
    QTest::newRow("reopenLastProjects")
        << Writer([](GSettingsBase &s) { s.setReopenLastProjects(false); })
        << Reader([](GSettingsBase &s) { return s.reopenLastProjects(); }) << "reopenLastProjects"
        << QVariant(false);
    // The first path contains a comma and a blank, and a comma also separates list items in the
    // file. Without quoting, the two paths would come back as three.
    QTest::newRow("openFileList") << Writer([](GSettingsBase &s) {
        s.setOpenFileList({QStringLiteral("/a, b.vwb"), QStringLiteral("/c.vwb")});
    }) << Reader([](GSettingsBase &s) { return s.openFileList(); })
                                  << "openFileList"
                                  << QVariant(QStringList({"/a, b.vwb", "/c.vwb"}));
    QTest::newRow("enableBetaUpdates")
        << Writer([](GSettingsBase &s) { s.setEnableBetaUpdates(true); })
        << Reader([](GSettingsBase &s) { return s.enableBetaUpdates(); }) << "enableBetaUpdates"
        << QVariant(true);
    QTest::newRow("autoUpdatesEnabled")
        << Writer([](GSettingsBase &s) { s.setAutoUpdatesEnabled(false); })
        << Reader([](GSettingsBase &s) { return s.autoUpdatesEnabled(); }) << "autoUpdatesEnabled"
        << QVariant(false);
    QTest::newRow("sendStatisticsEnabled")
        << Writer([](GSettingsBase &s) { s.setSendStatisticsEnabled(true); })
        << Reader([](GSettingsBase &s) { return s.sendStatisticsEnabled(); })
        << "sendStatisticsEnabled" << QVariant(true);
    QTest::newRow("statisticsUUID")
        << Writer([](GSettingsBase &s) { s.setStatisticsUUID(QStringLiteral("{1-2}")); })
        << Reader([](GSettingsBase &s) { return s.statisticsUUID(); }) << "statisticsUUID"
        << QVariant(QStringLiteral("{1-2}"));
    QTest::newRow("feedBack.mail")
        << Writer([](GSettingsBase &s) { s.setFeedbackMail(QStringLiteral("a@b.org")); })
        << Reader([](GSettingsBase &s) { return s.feedbackMail(); }) << "feedBack.mail"
        << QVariant(QStringLiteral("a@b.org"));
    QTest::newRow("test group") << Writer([](GSettingsBase &s) {
        s.setSplitTestValue(QStringLiteral("button"), QStringLiteral("blue"));
    }) << Reader([](GSettingsBase &s) { return s.splitTestValue(QStringLiteral("button")); })
                                << "test/button" << QVariant(QStringLiteral("blue"));
    QTest::newRow("uiLanguage") << Writer([](GSettingsBase &s) {
        s.setUiLanguage(QStringLiteral("de"));
    }) << Reader([](GSettingsBase &s) { return s.uiLanguage(); })
                                << "uiLanguage" << QVariant(QStringLiteral("de"));
    QTest::newRow("displayedHelpItems") << Writer([](GSettingsBase &s) {
        s.setHelpItemDisplayed(QStringLiteral("intro"));
    }) << Reader([](GSettingsBase &s) {
        return s.isHelpItemNotYetDisplayed(QStringLiteral("intro"));
    }) << "displayedHelpItems" << QVariant(false);
    // Counts are stored per name below a group, so the key in the file carries the name of the
    // counted action.
    QTest::newRow("usageStatistics")
        << Writer([](GSettingsBase &s) { s.incrementUsageCount(QStringLiteral("publish")); })
        << Reader([](GSettingsBase &s) { return s.usageCount(QStringLiteral("publish")); })
        << "usageStatistics/publish" << QVariant(1);
    // Expects the answer of the query and not the stored text, which is a digest and is checked in
    // trackingAgreementIsRememberedByDigest().
    QTest::newRow("trackingAgreementPresented") << Writer([](GSettingsBase &s) {
        s.setTrackingAgreementPresented(QStringLiteral("terms"));
    }) << Reader([](GSettingsBase &s) {
        return s.isTrackingAgreementPresented(QStringLiteral("terms"));
    }) << "trackingAgreementPresented" << QVariant(true);
    QTest::newRow("updater/skippedversions")
        << Writer([](GSettingsBase &s) { s.addSkippedVersion(QStringLiteral("2.1")); })
        << Reader([](GSettingsBase &s) { return s.skippedVersions(); }) << "updater/skippedversions"
        << QVariant(QStringList({"2.1"}));
}

// Runs the row twice, first through the file and then in memory. Both passes must create exactly
// the one named key and read back the same value.
void TestSettings::typedKeysWriteTheirKeys()
{
    QFETCH(Writer, write);
    QFETCH(Reader, read);
    QFETCH(QString, fileKey);
    QFETCH(QVariant, expected);

    {
        GSettings settings;
        write(settings);
    }
    QCOMPARE(fileKeys(), QStringList(fileKey));
    // Reads through the other store type than the one that wrote, so the value has to come from
    // shared storage and not from the writing object.
    GlobalSettings settings;
    QCOMPARE(read(settings), expected);

    // The order matters: the file still holds the key from the first pass, and switching the mode
    // on first would copy it into the table. It also leaves the file empty, so the last check can
    // show that the second pass didn't write there.
    init();
    GSettingsBase::setInMemoryMode(true);
    GSettings memory;
    write(memory);
    QCOMPARE(memory.allKeys(), QStringList(fileKey));
    QCOMPARE(read(memory), expected);
    QVERIFY(fileKeys().isEmpty());
}

void TestSettings::crashLoggerCheckDefaultsToNow()
{
    // The default can't be compared with a fixed time, so the clock is read on both sides of the
    // call and the result has to lie between the two readings.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime read = GSettings().crashLoggerLastCheck();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(read.isValid());
    QVERIFY(before <= read && read <= after);
}

void TestSettings::checkFirstStartStampsTheDateOnce()
{
    GSettings settings;
    QVERIFY(!settings.firstStartDate().isValid());
    // The first call answers true and changes the state: firstStart becomes false and the date is
    // stored. That is why the same call answers false three lines below.
    QVERIFY(settings.checkFirstStart());
    QVERIFY(!settings.firstStart());
    QCOMPARE(settings.firstStartDate(), QDate::currentDate());
    QVERIFY(!settings.checkFirstStart());
    settings.sync();
    QCOMPARE(fileKeys(), QStringList({"firstStart", "firstStartDate"}));
    QCOMPARE(fileValue(QStringLiteral("firstStart")), QStringLiteral("false"));

    // A new store has to find the mark in storage, so the first start is reported once across
    // stores and not once per object.
    GSettings later;
    QVERIFY(!later.checkFirstStart());
    QCOMPARE(later.firstStartDate(), QDate::currentDate());
}

void TestSettings::recentFiles()
{
    GSettings settings;
    // New paths go to the front, so five additions read back in reverse order.
    for (const char *path : {"/1", "/2", "/3", "/4", "/5"})
        settings.addRecentFile(QString::fromLatin1(path));
    QCOMPARE(settings.recentFileList(), QStringList({"/5", "/4", "/3", "/2", "/1"}));

    // Five entries is the limit: the sixth pushes out the oldest, "/1".
    settings.addRecentFile(QStringLiteral("/6"));
    QCOMPARE(settings.recentFileList(), QStringList({"/6", "/5", "/4", "/3", "/2"}));

    // A path already in the list moves to the front and is not added twice. The list stays at
    // five, and "/2" isn't pushed out.
    settings.addRecentFile(QStringLiteral("/3"));
    QCOMPARE(settings.recentFileList(), QStringList({"/3", "/6", "/5", "/4", "/2"}));
    QCOMPARE(settings.mostRecentFile(), QStringLiteral("/3"));

    settings.clearRecentFiles();
    QVERIFY(settings.recentFileList().isEmpty());
    QVERIFY(settings.mostRecentFile().isNull());
    // Clearing stores an empty list and doesn't remove the key, so contains() still answers true.
    QVERIFY(settings.contains(QStringLiteral("recentFileList")));

    // Paths are compared as plain text: neither the difference in case nor the "/./" is resolved,
    // so these three count as different files.
    settings.addRecentFile(QStringLiteral("/a/File.vwb"));
    settings.addRecentFile(QStringLiteral("/a/file.vwb"));
    settings.addRecentFile(QStringLiteral("/a/./file.vwb"));
    QCOMPARE(settings.recentFileList(),
             QStringList({"/a/./file.vwb", "/a/file.vwb", "/a/File.vwb"}));
}

void TestSettings::setLikeListsGrowOnlyByNewItems()
{
    GSettings settings;
    settings.setHelpItemDisplayed(QStringLiteral("a"));
    settings.setHelpItemDisplayed(QStringLiteral("b"));
    settings.addSkippedVersion(QStringLiteral("1.0"));
    settings.sync();
    const QByteArray before = settingsFileText();

    // Both items are already stored. Adding them again must leave the file text unchanged, with
    // neither a second entry nor a new order.
    settings.setHelpItemDisplayed(QStringLiteral("a"));
    settings.addSkippedVersion(QStringLiteral("1.0"));
    settings.sync();
    QCOMPARE(settingsFileText(), before);
    QCOMPARE(settings.value(QStringLiteral("displayedHelpItems")).toStringList(),
             QStringList({"a", "b"}));
    QVERIFY(!settings.isHelpItemNotYetDisplayed(QStringLiteral("a")));
    // Items are matched with case, so "A" is still new after "a" was displayed. The two query
    // methods must agree on that.
    QVERIFY(settings.isHelpItemNotYetDisplayed(QStringLiteral("A")));
    QVERIFY(!settings.isHelpItemNew(QStringLiteral("a")));
    QVERIFY(settings.isHelpItemNew(QStringLiteral("A")));

    // "1.0.1" begins with the stored "1.0" but is a version of its own, so whole strings have to
    // be compared.
    settings.addSkippedVersion(QStringLiteral("1.0.1"));
    QCOMPARE(settings.skippedVersions(), QStringList({"1.0", "1.0.1"}));
}

void TestSettings::trackingAgreementIsRememberedByDigest()
{
    // The last letter is outside ASCII and takes two bytes in UTF-8. With another encoding the
    // digest would differ from the one md5() gives.
    const QString text = QStringLiteral("We collect anonymous usage data. Ä");
    GSettings settings;
    settings.setTrackingAgreementPresented(text);
    settings.sync();
    // QSettings writes a list of one item as bare text, so the value in the file is the digest
    // itself, without quotes or separators.
    QCOMPARE(fileValue(QStringLiteral("trackingAgreementPresented")), md5(text));
    QVERIFY(md5(text).contains(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))));

    QVERIFY(settings.isTrackingAgreementPresented(text));
    // Only the last letter differs, "A" for "Ä". An encoding that folds the two together would
    // make this text pass as already presented.
    QVERIFY(!settings.isTrackingAgreementPresented(text.left(text.size() - 1) + "A"));
    // A second text is added behind the first and doesn't replace it, so both digests stay on
    // record.
    settings.setTrackingAgreementPresented(QStringLiteral("v2"));
    QCOMPARE(settings.value(QStringLiteral("trackingAgreementPresented")).toStringList(),
             QStringList({md5(text), md5(QStringLiteral("v2"))}));
}

void TestSettings::usageCountStartsAtOne()
{
    GSettings settings;
    // incrementUsageCount() returns the count after the step, so a name without an entry gives 1.
    // Each name has its own counter: "open" starts at 1 although "publish" is at 2.
    QCOMPARE(settings.incrementUsageCount(QStringLiteral("publish")), 1);
    QCOMPARE(settings.incrementUsageCount(QStringLiteral("publish")), 2);
    QCOMPARE(settings.incrementUsageCount(QStringLiteral("open")), 1);
    QCOMPARE(settings.usageCount(QStringLiteral("publish")), 2);
    QCOMPARE(settings.value(QStringLiteral("usageStatistics/publish")).toInt(), 2);
}

void TestSettings::splitTestValuesLeaveNoGroupOpen()
{
    GSettings settings;
    // The same short name is used at the root and in the "test" group. If an accessor left that
    // group open, value("k") would return "test" instead of "root", and allKeys() would list only
    // "k".
    settings.setValue(QStringLiteral("k"), QStringLiteral("root"));
    settings.setSplitTestValue(QStringLiteral("k"), QStringLiteral("test"));
    QVERIFY(settings.hasSplitTestValue(QStringLiteral("k")));
    QCOMPARE(settings.splitTestValue(QStringLiteral("k")), QStringLiteral("test"));
    QCOMPARE(settings.value(QStringLiteral("k")).toString(), QStringLiteral("root"));
    QCOMPARE(settings.allKeys(), QStringList({"k", "test/k"}));
}

// The Q_OBJECT class is defined in this source file and not in a header, so the code moc generates
// has to be included after the class.
VELTRANE_TEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
