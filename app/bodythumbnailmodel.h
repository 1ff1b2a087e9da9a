#pragma once

#include "guardedprovider.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <QList>
#include <QPixmap>
#include <QString>

class Element;

// The document's rows with each body's thumbnail as the decoration, made by
// ThumbnailLoader and keyed by the file of the body's current image as it is
// now, so a file changed since is decoded again. Reading a row only reads:
// the decode's outcome reaches the body through its document, queued
// (GImageDecodes), and turns the row red or back: the document tells why an
// image failed, and the row shows it in red with the reason as tool tip.
class BodyThumbnailModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit BodyThumbnailModel(QObject *parent);

    QVariant data(const QModelIndex &index, int role) const override;
    void setSourceModel(QAbstractItemModel *model) override;

private:
    // A body that asked for the thumbnail of the file at path.
    struct Waiter
    {
        GuardedProvider<Element> body;
        QString path;
    };

    Element *bodyAt(const QModelIndex &index) const;
    QString problemOf(const QModelIndex &index) const;
    // The body's thumbnail, the loader's placeholder while it is made, or an
    // icon when the image does not load.
    QPixmap thumbnailOf(Element *body) const;
    // Drops the waiters that went, left the document or read another file;
    // true when one is left.
    bool wants(const QString &fileKey) const;
    void thumbnailMade(const QString &fileKey);

    QPixmap m_missing;
    mutable QHash<QString, QList<Waiter>> m_waiting;
};
