#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QStringList>

class QDropEvent;
class QWidget;

// Lets a widget accept files dropped from a file manager. The widget's own
// drag-enter and drop handlers forward their events here; the helper keeps
// the paths that suit its mode and hands them over in filesDropped shortly
// after the drop, once the drop event has returned.
class DragDropHelper : public QObject
{
    Q_OBJECT

public:
    enum Mode { ExistingPaths = 0, Directories = 1, FilesWithExtensions = 2 };

    DragDropHelper(QWidget *widget, int mode);
    // Files whose paths end in a dot and one of the extensions (given without
    // the dot, matched case-sensitively); every file when the list is empty.
    DragDropHelper(QWidget *widget, const QStringList &extensions);
    ~DragDropHelper() override;

    void setMode(int mode) { m_mode = mode; }

    void handleDragEnter(QDropEvent *event);
    void handleDrop(QDropEvent *event);

Q_SIGNALS:
    void filesDropped(QStringList files);

private:
    bool accepts(const QString &path) const;

    QWidget *m_widget;
    int m_mode;
    QRegularExpression m_pattern;
    QStringList m_acceptedFiles;
};
