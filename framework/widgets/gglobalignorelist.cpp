/*
 * Keeps ignored keys in two places, the settings store for good and a memory list until a timer
 * fires, and answers isIgnored() from both. Each changing method updates its data before it emits,
 * so a receiver that asks again sees the new state.
 */
#include "gglobalignorelist.h"

#include "gsettings.h"

namespace {
const QString ignoredWarningsKey = QStringLiteral("ignoredWarnings");
constexpr int remindLaterInterval = 24 * 60 * 60 * 1000;
} // namespace

GGlobalIgnoreList::GGlobalIgnoreList() : resetTimer(this)
{
    resetTimer.setObjectName(QStringLiteral("resetTimer"));
    resetTimer.setSingleShot(true);
    resetTimer.setInterval(remindLaterInterval);
    connect(&resetTimer, &QTimer::timeout, this, &GGlobalIgnoreList::onResetTimerTimeout);
}

GGlobalIgnoreList *GGlobalIgnoreList::instance()
{
    static GGlobalIgnoreList list;
    return &list;
}

bool GGlobalIgnoreList::isIgnored(const QString &key) const
{
    return remindLaterList.contains(key) || ignoredWarnings().contains(key);
}

void GGlobalIgnoreList::ignore(const QString &key)
{
    QStringList keys = ignoredWarnings();
    if (keys.contains(key))
        return;
    keys.append(key);
    storeIgnoredWarnings(keys);
    Q_EMIT ignoredWarningsChanged();
}

void GGlobalIgnoreList::remindLater(const QString &key)
{
    if (remindLaterList.contains(key))
        return;
    remindLaterList.append(key);
    // Restarts a running timer for the whole list: a key put off at hour 0 and another at hour 20
    // both come back at hour 44.
    resetTimer.start();
    Q_EMIT ignoredWarningsChanged();
}

void GGlobalIgnoreList::unignore(const QString &key)
{
    QStringList keys = ignoredWarnings();
    // Both lists are searched, since a key can be in each; removing it from either is enough to
    // announce the change.
    const int removed = keys.removeAll(key) + remindLaterList.removeAll(key);
    if (removed == 0)
        return;
    storeIgnoredWarnings(keys);
    Q_EMIT ignoredWarningsChanged();
}

void GGlobalIgnoreList::clear()
{
    remindLaterList.clear();
    GSettings().remove(ignoredWarningsKey);
    Q_EMIT ignoredWarningsChanged();
}

QStringList GGlobalIgnoreList::ignoredWarnings() const
{
    return GSettings().value(ignoredWarningsKey).toStringList();
}

void GGlobalIgnoreList::onResetTimerTimeout()
{
    // unignore() and clear() leave the timer running, so it can fire with nothing left to forget.
    if (remindLaterList.isEmpty())
        return;
    remindLaterList.clear();
    Q_EMIT ignoredWarningsChanged();
}

void GGlobalIgnoreList::storeIgnoredWarnings(const QStringList &keys)
{
    GSettings().setValue(ignoredWarningsKey, keys);
}
