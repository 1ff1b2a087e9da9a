#include "urlrecorder.h"

#include <QDesktopServices>

UrlRecorder::UrlRecorder(const QStringList &schemes) : schemes(schemes)
{
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "record");
}

UrlRecorder::~UrlRecorder()
{
    for (const QString &scheme : qAsConst(schemes))
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlRecorder::record(const QUrl &url)
{
    opened.append(url.toString());
}
