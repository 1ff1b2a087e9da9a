/*
 * Answers a view's requests for decoration, colour, text and tool tip over the document's rows,
 * and passes other roles through. A decoration request goes to the loader; when the thumbnail is
 * not ready, the body joins m_waiting under its file's key and an interim icon is returned. When
 * the loader announces a key, wants() prunes its waiters and thumbnailMade() reports a decoration
 * change for the rows left, so that the view asks again. Since data() is const, the waiting list
 * it fills is mutable.
 */
#include "bodythumbnailmodel.h"

#include "brvicons.h"
#include "element.h"
#include "gimagecache.h"
#include "gsvgpixmap.h"
#include "outsidetext.h"
#include "plaintext.h"
#include "thumbnailloader.h"

#include <QBrush>
#include <QColor>
#include <QStandardItemModel>

#include <algorithm>

namespace {

constexpr int missingIconSide = 32;

} // namespace

BodyThumbnailModel::BodyThumbnailModel(QObject *parent) : QIdentityProxyModel(parent)
{
    initBrvIcons();
    m_missing = GSvgPixmap(QStringLiteral(":brv_icons/tree/missing.svg"),
                           QSize(missingIconSide, missingIconSide));
}

QVariant BodyThumbnailModel::data(const QModelIndex &index, int role) const
{
    switch (role) {
    case Qt::DecorationRole:
        if (Element *body = bodyAt(index))
            return thumbnailOf(body);
        break;
    // A body whose image does not load is red, and says why when hovered.
    case Qt::ForegroundRole:
        if (!problemOf(index).isEmpty())
            return QBrush(QColor(255, 0, 0));
        break;
    // Names come from the project file.
    case Qt::DisplayRole:
        return OutsideText::shown(QIdentityProxyModel::data(index, role).toString(),
                                  OutsideText::name);
    case Qt::ToolTipRole: {
        const QString problem = problemOf(index);
        if (!problem.isEmpty())
            return plainToolTip(problem);
        break;
    }
    // The edit role ends up here, so a name editor starts from the stored name and not from the
    // text made for display.
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

void BodyThumbnailModel::setSourceModel(QAbstractItemModel *model)
{
    if (sourceModel())
        disconnect(sourceModel(), &QObject::destroyed, this, nullptr);
    // Set before the connection below, so that Qt's own handler of the source's end runs first and
    // the rows are already gone when the reset is announced.
    QIdentityProxyModel::setSourceModel(model);
    // Qt lets go of a source that ends without announcing a reset, which the
    // models above this one need to hear.
    if (model)
        connect(model, &QObject::destroyed, this, [this] {
            beginResetModel();
            endResetModel();
        });
}

QString BodyThumbnailModel::problemOf(const QModelIndex &index) const
{
    return QIdentityProxyModel::data(index, Element::imageProblemRole).toString();
}

Element *BodyThumbnailModel::bodyAt(const QModelIndex &index) const
{
    const auto *document = qobject_cast<const QStandardItemModel *>(sourceModel());
    if (!document || !index.isValid())
        return nullptr;
    return dynamic_cast<Element *>(document->itemFromIndex(mapToSource(index)));
}

QPixmap BodyThumbnailModel::thumbnailOf(Element *body) const
{
    ThumbnailLoader *loader = ThumbnailLoader::instance();
    if (!loader)
        return QPixmap();
    const QString path = body->imagePath();
    if (path.isEmpty())
        return m_missing;
    const QString key = GImageCache::fileKey(path);
    Thumbnail made;
    if (!loader->request(
            path, this, [this, key] { return wants(key); }, &made)) {
        // A view asks again at each repaint, so a body already waiting for this file is not added
        // twice.
        QList<Waiter> &waiters = m_waiting[key];
        const bool waits
            = std::any_of(waiters.cbegin(), waiters.cend(),
                          [body](const Waiter &waiter) { return waiter.body == body; });
        if (!waits)
            waiters.append({body, path});
        // Here rather than once: the loader may have ended and come back.
        connect(loader, &ThumbnailLoader::made, const_cast<BodyThumbnailModel *>(this),
                &BodyThumbnailModel::thumbnailMade, Qt::UniqueConnection);
        // A file known not to read is decoded again all the same: it may
        // read now that it has changed.
        return body->isImageLoaded() ? loader->placeholder() : m_missing;
    }
    return made.pixmap.isNull() ? m_missing : made.pixmap;
}

bool BodyThumbnailModel::wants(const QString &fileKey) const
{
    const auto waiting = m_waiting.find(fileKey);
    if (waiting == m_waiting.end())
        return false;
    QList<Waiter> &waiters = *waiting;
    // A body that went from a.png to b.png during the decode is dropped from a.png's list here; if
    // it was the last one, the key goes too and the answer is false.
    waiters.erase(std::remove_if(waiters.begin(), waiters.end(),
                                 [this](const Waiter &waiter) {
                                     const Element *body = waiter.body;
                                     return !body || body->imagePath() != waiter.path
                                         || body->QStandardItem::model() != sourceModel();
                                 }),
                  waiters.end());
    if (!waiters.isEmpty())
        return true;
    m_waiting.erase(waiting);
    return false;
}

void BodyThumbnailModel::thumbnailMade(const QString &fileKey)
{
    if (!wants(fileKey))
        return;
    // Taken out before the signals: a view that reads the row at once may add waiters to
    // m_waiting, which must not change the list being walked.
    const QList<Waiter> waiters = m_waiting.take(fileKey);
    for (const Waiter &waiter : waiters) {
        Element *body = waiter.body;
        // Checked again, as a slot run by an earlier signal may have ended this body or changed
        // its image.
        if (!body || body->imagePath() != waiter.path)
            continue;
        const QModelIndex row = mapFromSource(body->QStandardItem::index());
        Q_EMIT dataChanged(row, row, {Qt::DecorationRole});
    }
}
