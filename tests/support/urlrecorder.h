#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Records the addresses handed to the desktop instead of opening them; pass
// it to QDesktopServices::setUrlHandler with the slot "record".
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void record(const QUrl &url) { urls << url; }
};
