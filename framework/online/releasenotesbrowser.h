#pragma once

#include <QTextBrowser>

// Shows release notes from the web. The notes may name any resource, and
// the browser would read a local path such as /dev/zero for a picture: it
// and its document load only the program's own resources and nothing else.
class ReleaseNotesBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit ReleaseNotesBrowser(QWidget *parent);

    // An invalid QVariant for every resource outside the program.
    QVariant loadResource(int type, const QUrl &name) override;
};
