#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// The process-wide list of ignored issue keys (and help-item ids). Keys
// ignored for good live only in the settings store under "ignoredWarnings",
// read and written through a fresh settings object at every call, so other
// windows' changes are seen at once. Keys put off with "Remind me later" are
// held in memory and all forgotten a day after the latest new one.
// Every change is announced; the connected widgets validate again before the
// changing call returns. GUI thread only.
class GGlobalIgnoreList : public QObject
{
    Q_OBJECT

public:
    GGlobalIgnoreList();

    // Built on first use, destroyed at exit.
    static GGlobalIgnoreList *instance();

    bool isIgnored(const QString &key) const;
    // A key already stored changes nothing and announces nothing.
    void ignore(const QString &key);
    // A key already put off neither restarts the day nor announces anything.
    void remindLater(const QString &key);
    void unignore(const QString &key);
    // Always announces, even when both lists were empty.
    void clear();
    // The keys ignored for good, as stored.
    QStringList ignoredWarnings() const;

Q_SIGNALS:
    void ignoredWarningsChanged();

public Q_SLOTS:
    void onResetTimerTimeout();

private:
    void storeIgnoredWarnings(const QStringList &keys);

    QStringList remindLaterList;
    QTimer resetTimer;
};
