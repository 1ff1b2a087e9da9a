#pragma once

#include "ghelpitem.h"

#include <QButtonGroup>
#include <QFrame>

class IProjectIgnoreList;
class QHBoxLayout;

// One help item as a coloured band: its rich text, its solution buttons and,
// unless it is an error, a close button that dismisses it as the item's
// ignore action allows. Links open only when they are safe web or mail
// addresses.
class GHelpBox : public QFrame
{
    Q_OBJECT

public:
    GHelpBox(const GHelpItem &item, IProjectIgnoreList *projectIgnoreList, QWidget *parent);

Q_SIGNALS:
    void solutionTriggered(const QString &id, int index);
    // how: "project", "global" or "later".
    void dismissed(const QString &id, const QString &how);
    void urlClicked(const QString &id, const QString &url);

private Q_SLOTS:
    void ignoreInProject();
    void ignoreGlobally();
    void remindMeLater();
    void solutionButtonClicked(int id);
    void closeClicked();
    void linkActivated(const QString &url);

private:
    void addTextLabel();
    void addSolutionButtons();
    void addCloseButton();
    void popUpMenu(const QString &firstText, const char *firstSlot, const QString &secondText,
                   const char *secondSlot);

    GHelpItem item;
    IProjectIgnoreList *projectIgnoreList;
    QButtonGroup buttonGroup;
    QHBoxLayout *layout;
};
