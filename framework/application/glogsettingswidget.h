#pragma once

#include <QStringList>
#include <QWidget>

class QStandardItem;
class QStandardItemModel;

// Shows the log channels the log server has seen as a tree with a check box
// per level (debug, warning, function trace) and writes each change straight
// into the server's per-channel masks; nothing is stored in the settings.
// The channel names are split at "::" when they hold it, else at "/".
class GLogSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    GLogSettingsWidget();

    void populate();
    // Adds or finds the row of the first part below parent, then descends
    // with the remaining parts.
    void addChannel(QString path, QStandardItem *parent, QStringList &parts,
                    const QString &separator);

public Q_SLOTS:
    void onItemChanged(QStandardItem *item);

private:
    QStandardItemModel *m_model;
    QStandardItem *m_root;
};
