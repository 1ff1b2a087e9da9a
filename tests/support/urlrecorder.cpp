/*
 * Routes the given URL schemes to a slot that appends each URL to a list, in order of arrival and
 * with repeats kept.
 */
#include "urlrecorder.h"

#include <QDesktopServices>

UrlRecorder::UrlRecorder(const QStringList &schemes) : m_schemes(schemes)
{
    // Qt finds the slot by this string, so renaming it must change both.
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "record");
}

UrlRecorder::~UrlRecorder()
{
    for (const QString &scheme : qAsConst(m_schemes))
        QDesktopServices::unsetUrlHandler(scheme);
}

QStringList UrlRecorder::opened() const
{
    QStringList texts;
    for (const QUrl &url : urls)
        texts << url.toString();
    return texts;
}

void UrlRecorder::record(const QUrl &url)
{
    urls << url;
}
