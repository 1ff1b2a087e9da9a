#pragma once

#include <QTextDocument>

// Rich text from files, the network or the user may name any resource, and a
// plain document would read a local path such as /dev/zero for a picture, a
// background or a style sheet: this one loads only the program's own
// resources.
class OwnResourcesDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit OwnResourcesDocument(QObject *parent);

    // True for "qrc:" URLs and ":" paths, the resources built into the program.
    static bool isOwnResource(const QUrl &name);

protected:
    // A picture outside the program is an empty one, since a missing picture
    // would be read straight from its path; other outside resources are an
    // invalid QVariant.
    QVariant loadResource(int type, const QUrl &name) override;
};
