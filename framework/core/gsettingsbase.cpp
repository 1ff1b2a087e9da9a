/*
 * Stores the program's settings either in a QSettings file or in a table in memory, behind one set
 * of calls. The named accessors go through value and setValue, which pick the backend from the
 * process-wide state on each call. Groups are tracked in each object, and fullKey joins them with
 * a key to address the table the way QSettings addresses its file. Switching to memory copies the
 * file's contents first, and changes made there are never written back.
 */
#include "gsettingsbase.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QSettings>

namespace {

// These names are the stored format: renaming one makes existing installations fall back to the
// default for that setting.
const QString firstStartKey = QStringLiteral("firstStart");
const QString firstStartDateKey = QStringLiteral("firstStartDate");
const QString crashLoggerLastCheckKey = QStringLiteral("crashlogger-last-check");
const QString recentFileListKey = QStringLiteral("recentFileList");
const QString reopenLastProjectsKey = QStringLiteral("reopenLastProjects");
const QString openFileListKey = QStringLiteral("openFileList");
const QString enableBetaUpdatesKey = QStringLiteral("enableBetaUpdates");
const QString autoUpdatesEnabledKey = QStringLiteral("autoUpdatesEnabled");
const QString sendStatisticsEnabledKey = QStringLiteral("sendStatisticsEnabled");
const QString statisticsUUIDKey = QStringLiteral("statisticsUUID");
const QString feedbackMailKey = QStringLiteral("feedBack.mail");
const QString splitTestGroup = QStringLiteral("test");
const QString uiLanguageKey = QStringLiteral("uiLanguage");
const QString displayedHelpItemsKey = QStringLiteral("displayedHelpItems");
// Ends in a slash so that the name of a counter can be appended directly, which lets usageCount
// stay const instead of opening a group.
const QString usageStatisticsPrefix = QStringLiteral("usageStatistics/");
const QString trackingAgreementPresentedKey = QStringLiteral("trackingAgreementPresented");
const QString skippedVersionsKey = QStringLiteral("updater/skippedversions");

const int maxRecentFiles = 5;

// State shared by every store object of the process. The flag is a plain
// bool: the mode is switched only while no other thread uses a store.
struct StoreState
{
    QString settingsFile;
    bool inMemory = false;
    // Keyed by full names as fullKey builds them, without a leading slash, whatever group the
    // caller has open.
    QHash<QString, QVariant> table;
    // Recursive because removeAllExcept holds it across allKeys and remove.
    QRecursiveMutex mutex;
};

StoreState &state()
{
    // Created on first use, so stores built during static initialisation find it ready.
    static StoreState instance;
    return instance;
}

QString agreementDigest(const QString &text)
{
    // Yields 32 hexadecimal digits, so the settings hold a short mark and not the whole agreement.
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

// The path is read here once, so setSettingsFile affects only objects built after it. With an
// empty path, QSettings goes by the application's organization and name.
GSettingsBase::GSettingsBase()
    : m_settings(state().settingsFile.isEmpty()
                     ? new QSettings()
                     : new QSettings(state().settingsFile, QSettings::IniFormat))
{
    // Otherwise QSettings would also answer from system-wide or organization-wide settings, and
    // their keys would show up in allKeys.
    m_settings->setFallbacksEnabled(false);
}

GSettingsBase::~GSettingsBase()
{
    delete m_settings;
}

void GSettingsBase::setSettingsFile(const QString &path)
{
    state().settingsFile = path;
}

void GSettingsBase::setInMemoryMode(bool on)
{
    StoreState &shared = state();
    // Asking for the current mode again changes nothing; in particular, a second switch to memory
    // does not reload the file over changes made in the table.
    if (on == shared.inMemory)
        return;
    if (on) {
        QHash<QString, QVariant> table;
        {
            // Read straight through its QSettings with no group open, so the keys are already full
            // names. The inner block closes this store before the mode changes.
            const GSettingsBase file;
            const QStringList keys = file.m_settings->allKeys();
            for (const QString &key : keys)
                table.insert(key, file.m_settings->value(key, QVariant()));
        }
        shared.table = table;
    } else {
        // Drops whatever was set in memory; the stores see the file's values again.
        shared.table.clear();
    }
    shared.inMemory = on;
}

bool GSettingsBase::contains(const QString &key) const
{
    StoreState &shared = state();
    if (!shared.inMemory)
        return m_settings->contains(key);
    const QMutexLocker locker(&shared.mutex);
    return shared.table.contains(fullKey(key));
}

// A value read back from an INI file arrives as a string, such as "false", while the table returns
// what was set. The accessors convert the result, so both backends give them the same answer.
QVariant GSettingsBase::value(const QString &key, const QVariant &defaultValue) const
{
    StoreState &shared = state();
    if (!shared.inMemory)
        return m_settings->value(key, defaultValue);
    const QMutexLocker locker(&shared.mutex);
    return shared.table.value(fullKey(key), defaultValue);
}

void GSettingsBase::setValue(const QString &key, const QVariant &value)
{
    StoreState &shared = state();
    if (!shared.inMemory) {
        m_settings->setValue(key, value);
        return;
    }
    const QMutexLocker locker(&shared.mutex);
    shared.table.insert(fullKey(key), value);
}

void GSettingsBase::remove(const QString &key)
{
    StoreState &shared = state();
    if (!shared.inMemory) {
        m_settings->remove(key);
        return;
    }
    const QMutexLocker locker(&shared.mutex);
    shared.table.remove(fullKey(key));
}

void GSettingsBase::beginGroup(const QString &prefix)
{
    if (!state().inMemory)
        m_settings->beginGroup(prefix);
    // Recorded in both modes, but QSettings is told only in file mode. A group must therefore be
    // closed in the mode in which it was opened.
    m_groups.append(prefix);
}

void GSettingsBase::endGroup()
{
    // An endGroup without a matching beginGroup is ignored and never reaches QSettings.
    if (m_groups.isEmpty())
        return;
    if (!state().inMemory)
        m_settings->endGroup();
    m_groups.removeLast();
}

void GSettingsBase::sync()
{
    if (!state().inMemory)
        m_settings->sync();
}

QStringList GSettingsBase::allKeys() const
{
    StoreState &shared = state();
    QStringList keys;
    if (!shared.inMemory) {
        keys = m_settings->allKeys();
    } else {
        const QMutexLocker locker(&shared.mutex);
        // An empty key gives the group's prefix with its slash: "test/" inside "test", and an
        // empty text, which matches every key, outside any group.
        const QString prefix = fullKey(QString());
        for (auto it = shared.table.cbegin(); it != shared.table.cend(); ++it) {
            // Names are returned relative to the open group, as QSettings does: inside "test",
            // "test/a" is listed as "a".
            if (it.key().startsWith(prefix))
                keys.append(it.key().mid(prefix.size()));
        }
    }
    // The hash has no fixed order; sorting makes the result repeatable and alike in both modes.
    keys.sort(Qt::CaseSensitive);
    return keys;
}

void GSettingsBase::removeAllExcept(const QStringList &keep)
{
    // Held over the listing and the removals, so that no other thread changes the table in
    // between. In memory mode allKeys and remove lock it again.
    const QMutexLocker locker(&state().mutex);
    const QStringList keys = allKeys();
    // Walks a copy of the names, so removing entries does not disturb the loop. The names in keep
    // must be relative to the open group.
    for (const QString &key : keys) {
        if (!keep.contains(key))
            remove(key);
    }
}

bool GSettingsBase::firstStart() const
{
    return value(firstStartKey, true).toBool();
}

// Returns true once per store: the first call records false and today's date, and later calls find
// that false.
bool GSettingsBase::checkFirstStart()
{
    const bool first = firstStart();
    if (first) {
        setValue(firstStartKey, false);
        setValue(firstStartDateKey, QDate::currentDate());
    }
    return first;
}

QDate GSettingsBase::firstStartDate() const
{
    // An invalid date until checkFirstStart has stored one.
    return value(firstStartDateKey).toDate();
}

QDateTime GSettingsBase::crashLoggerLastCheck() const
{
    // With nothing stored this is the present moment, newly taken at each call and not saved.
    return value(crashLoggerLastCheckKey, QDateTime::currentDateTime()).toDateTime();
}

void GSettingsBase::setCrashLoggerLastCheck(const QDateTime &time)
{
    setValue(crashLoggerLastCheckKey, time);
}

QStringList GSettingsBase::recentFileList() const
{
    return value(recentFileListKey).toStringList();
}

QString GSettingsBase::mostRecentFile() const
{
    const QStringList files = recentFileList();
    return files.isEmpty() ? QString() : files.first();
}

void GSettingsBase::addRecentFile(const QString &path)
{
    QStringList files = recentFileList();
    // Removing the path first moves a known file to the front instead of listing it twice. From a,
    // b, c, d, e, adding c gives c, a, b, d, e; adding f gives f, a, b, c, d and drops e.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > maxRecentFiles)
        files.removeLast();
    setValue(recentFileListKey, files);
}

void GSettingsBase::clearRecentFiles()
{
    setValue(recentFileListKey, QStringList());
}

bool GSettingsBase::reopenLastProjects() const
{
    return value(reopenLastProjectsKey, true).toBool();
}

void GSettingsBase::setReopenLastProjects(bool reopen)
{
    setValue(reopenLastProjectsKey, reopen);
}

QStringList GSettingsBase::openFileList() const
{
    return value(openFileListKey).toStringList();
}

void GSettingsBase::setOpenFileList(const QStringList &files)
{
    setValue(openFileListKey, files);
}

bool GSettingsBase::enableBetaUpdates() const
{
    return value(enableBetaUpdatesKey, false).toBool();
}

void GSettingsBase::setEnableBetaUpdates(bool enable)
{
    setValue(enableBetaUpdatesKey, enable);
}

bool GSettingsBase::autoUpdatesEnabled() const
{
    return value(autoUpdatesEnabledKey, true).toBool();
}

void GSettingsBase::setAutoUpdatesEnabled(bool enable)
{
    setValue(autoUpdatesEnabledKey, enable);
}

bool GSettingsBase::sendStatisticsEnabled() const
{
    return value(sendStatisticsEnabledKey, false).toBool();
}

void GSettingsBase::setSendStatisticsEnabled(bool enable)
{
    setValue(sendStatisticsEnabledKey, enable);
}

QString GSettingsBase::statisticsUUID() const
{
    return value(statisticsUUIDKey).toString();
}

void GSettingsBase::setStatisticsUUID(const QString &uuid)
{
    setValue(statisticsUUIDKey, uuid);
}

QString GSettingsBase::feedbackMail() const
{
    return value(feedbackMailKey).toString();
}

void GSettingsBase::setFeedbackMail(const QString &mail)
{
    setValue(feedbackMailKey, mail);
}

bool GSettingsBase::hasSplitTestValue(const QString &key)
{
    // Opening a group changes the object, so the split test readers cannot be const. The group
    // nests in one the caller has open, and must be closed again before returning.
    beginGroup(splitTestGroup);
    const bool found = contains(key);
    endGroup();
    return found;
}

QString GSettingsBase::splitTestValue(const QString &key)
{
    beginGroup(splitTestGroup);
    const QString text = value(key).toString();
    endGroup();
    return text;
}

void GSettingsBase::setSplitTestValue(const QString &key, const QString &value)
{
    beginGroup(splitTestGroup);
    setValue(key, value);
    endGroup();
}

QString GSettingsBase::uiLanguage() const
{
    return value(uiLanguageKey).toString();
}

void GSettingsBase::setUiLanguage(const QString &language)
{
    setValue(uiLanguageKey, language);
}

bool GSettingsBase::isHelpItemNotYetDisplayed(const QString &id) const
{
    return !value(displayedHelpItemsKey).toStringList().contains(id);
}

void GSettingsBase::setHelpItemDisplayed(const QString &id)
{
    addToList(displayedHelpItemsKey, id);
}

int GSettingsBase::usageCount(const QString &name) const
{
    return value(usageStatisticsPrefix + name, 0).toInt();
}

int GSettingsBase::incrementUsageCount(const QString &name)
{
    // A counter never used reads as 0, so the first call stores and returns 1.
    const int count = usageCount(name) + 1;
    setValue(usageStatisticsPrefix + name, count);
    return count;
}

bool GSettingsBase::isTrackingAgreementPresented(const QString &text) const
{
    // Any change to the agreement's wording gives another digest, so the new text counts as not
    // yet presented. Digests of earlier texts stay in the list.
    return value(trackingAgreementPresentedKey).toStringList().contains(agreementDigest(text));
}

void GSettingsBase::setTrackingAgreementPresented(const QString &text)
{
    addToList(trackingAgreementPresentedKey, agreementDigest(text));
}

QStringList GSettingsBase::skippedVersions() const
{
    return value(skippedVersionsKey).toStringList();
}

void GSettingsBase::addSkippedVersion(const QString &version)
{
    addToList(skippedVersionsKey, version);
}

QStringList GSettingsBase::keysKeptOnFlush()
{
    // Full names, so they suit removeAllExcept only with no group open. Keeping firstStart stops a
    // wiped store from reporting a first start again.
    return {firstStartKey, firstStartDateKey, statisticsUUIDKey};
}

QString GSettingsBase::fullKey(const QString &key) const
{
    QString full = (m_groups + QStringList(key)).join(QLatin1Char('/'));
    // A key with a leading slash would double it: group "test" and key "/a" join to "test//a" and
    // become "test/a". Without a group, "/a" becomes "a".
    full.replace(QLatin1String("//"), QLatin1String("/"));
    if (full.startsWith(QLatin1Char('/')))
        full.remove(0, 1);
    return full;
}

void GSettingsBase::addToList(const QString &key, const QString &item)
{
    QStringList items = value(key).toStringList();
    // An item already present costs no write and keeps its place; the list has no upper limit.
    if (items.contains(item))
        return;
    items.append(item);
    setValue(key, items);
}
