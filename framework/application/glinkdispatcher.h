#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QAction;

// Routes activated hyperlinks: a link text registered with an action
// triggers that action; any other link opens in the system's browser or mail
// program, but only an http, https or mailto address that parses in strict
// mode. Links of other schemes (file, javascript, custom handlers) open
// nothing, since a link text can come from documents and web feeds.
class GLinkDispatcher : public QObject
{
    Q_OBJECT

public:
    explicit GLinkDispatcher(QObject *parent = nullptr);

    // The dispatcher does not own the action; a text registered before is
    // remapped.
    void registerLink(const QString &link, QAction *action);

public Q_SLOTS:
    void linkActivated(const QString &link);

private:
    QHash<QString, QAction *> m_actions;
};
