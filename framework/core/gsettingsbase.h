#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

// The one way to read and write persistent settings: a short-lived object on
// the stack that wraps its own QSettings and its own stack of open groups.
// In the process-wide in-memory mode every store object, also one built
// earlier, reads and writes a shared table instead of the file; nothing of
// that mode reaches the disk. The destructor is deliberately not virtual:
// stores are never deleted through a base pointer.
class GSettingsBase
{
public:
    GSettingsBase();
    ~GSettingsBase();
    GSettingsBase(const GSettingsBase &) = delete;
    GSettingsBase &operator=(const GSettingsBase &) = delete;

    // Stores constructed afterwards open this INI file; an empty path selects
    // the platform's file under the application object's names again.
    static void setSettingsFile(const QString &path);
    // Switching on fills the table from the file; switching off drops the
    // table unwritten. Must not be called while another thread uses a store.
    static void setInMemoryMode(bool on);

    virtual bool contains(const QString &key) const;
    virtual QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    virtual void setValue(const QString &key, const QVariant &value);
    // In the normal mode a group name removes every key below it; in the
    // in-memory mode only that exact entry goes.
    virtual void remove(const QString &key);
    virtual void beginGroup(const QString &prefix);
    // Ignored when no group is open.
    virtual void endGroup();
    virtual void sync();
    // Keys below the current group, sorted case-sensitively.
    virtual QStringList allKeys() const;
    // Removes every key below the current group that keep does not hold
    // exactly; keep lists keys relative to that group.
    virtual void removeAllExcept(const QStringList &keep);

    bool firstStart() const;
    // True on the first call in the life of a settings file, which also
    // stamps today as the first-start date; false afterwards.
    bool checkFirstStart();
    QDate firstStartDate() const;

    // The current date and time when no check was recorded yet.
    QDateTime crashLoggerLastCheck() const;
    void setCrashLoggerLastCheck(const QDateTime &time);

    // Newest first, at most five entries.
    QStringList recentFileList() const;
    QString mostRecentFile() const;
    void addRecentFile(const QString &path);
    void clearRecentFiles();

    bool reopenLastProjects() const;
    void setReopenLastProjects(bool reopen);
    QStringList openFileList() const;
    void setOpenFileList(const QStringList &files);

    bool enableBetaUpdates() const;
    void setEnableBetaUpdates(bool enable);
    bool autoUpdatesEnabled() const;
    void setAutoUpdatesEnabled(bool enable);
    bool sendStatisticsEnabled() const;
    void setSendStatisticsEnabled(bool enable);
    QString statisticsUUID() const;
    void setStatisticsUUID(const QString &uuid);
    QString feedbackMail() const;
    void setFeedbackMail(const QString &mail);

    bool hasSplitTestValue(const QString &key);
    QString splitTestValue(const QString &key);
    void setSplitTestValue(const QString &key, const QString &value);

    QString uiLanguage() const;
    void setUiLanguage(const QString &language);

    bool isHelpItemNotYetDisplayed(const QString &id) const;
    // Another name for isHelpItemNotYetDisplayed; the class offers both.
    bool isHelpItemNew(const QString &id) const { return isHelpItemNotYetDisplayed(id); }
    void setHelpItemDisplayed(const QString &id);

    int usageCount(const QString &name) const;
    // Stores and returns the count plus one.
    int incrementUsageCount(const QString &name);

    // Consent is remembered per agreement text (by digest), so a changed text
    // counts as not yet presented.
    bool isTrackingAgreementPresented(const QString &text) const;
    void setTrackingAgreementPresented(const QString &text);

    QStringList skippedVersions() const;
    void addSkippedVersion(const QString &version);

    // The keys that survive a flush of the settings.
    static QStringList keysKeptOnFlush();

private:
    QString fullKey(const QString &key) const;
    // Appends item to the list under key unless it is there already; an
    // unchanged list is not written back.
    void addToList(const QString &key, const QString &item);

    QSettings *m_settings;
    QStringList m_groups;
};
