/*
 * Filters dragged files when the drag enters the widget and reports the surviving paths after the
 * drop. Drag-enter must come first: it fills m_acceptedFiles, which the drop handler and its timer
 * then read without looking at the event's data again.
 */
#include "dragdrophelper.h"

#include "filetools.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

namespace {

// Leaves the drop to the event loop's next turns, after the drop event.
constexpr int dropSignalDelayMs = 10;

void acceptAsCopy(QDropEvent *event)
{
    // Masking leaves CopyAction, or IgnoreAction (0) when the source offers no copy, so a move is
    // never agreed to and the source keeps its files.
    event->setDropAction(Qt::DropAction(int(event->possibleActions() & Qt::CopyAction)));
    event->accept();
}

} // namespace

DragDropHelper::DragDropHelper(QWidget *widget, int mode) : m_widget(widget), m_mode(mode)
{
    m_widget->setAcceptDrops(true);
}

DragDropHelper::DragDropHelper(QWidget *widget, const QStringList &extensions)
    : m_widget(widget), m_mode(FilesWithExtensions)
{
    m_widget->setAcceptDrops(true);
    // The extensions "a" and "b" give "(.*\.a|.*\.b)$".
    if (!extensions.isEmpty())
        m_pattern.setPattern(QStringLiteral("(.*\\.") + extensions.join(QStringLiteral("|.*\\."))
                             + QStringLiteral(")$"));
}

DragDropHelper::~DragDropHelper() = default;

void DragDropHelper::handleDragEnter(QDropEvent *event)
{
    // A modal dialog elsewhere blocks this widget's window, so drags are refused unless the widget
    // sits in that dialog itself.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != m_widget->window()) {
        event->ignore();
        return;
    }
    const QStringList paths = FileTools::filesFromMimeData(event->mimeData());
    m_acceptedFiles.clear();
    for (const QString &path : paths) {
        if (accepts(path))
            m_acceptedFiles.append(path);
    }
    if (!m_acceptedFiles.isEmpty())
        acceptAsCopy(event);
}

void DragDropHelper::handleDrop(QDropEvent *event)
{
    if (m_acceptedFiles.isEmpty())
        return;
    acceptAsCopy(event);
    // The helper is the timer's context, so destroying it before the timeout cancels the signal.
    QTimer::singleShot(dropSignalDelayMs, this, [this] { Q_EMIT filesDropped(m_acceptedFiles); });
}

bool DragDropHelper::accepts(const QString &path) const
{
    const QFileInfo info(path);
    switch (m_mode) {
    case ExistingPaths:
        return info.exists();
    case Directories:
        return info.isDir();
    case FilesWithExtensions:
        return info.isFile() && m_pattern.match(path).hasMatch();
    default:
        return false;
    }
}
