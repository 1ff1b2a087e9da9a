#pragma once

#include <QColor>
#include <QFrame>

// The start page's list of recent files as links, each opening the file it
// shows through the provider, as its menu entry does. Built once from the
// entries of that moment; it does not follow later changes. File names are
// shown as plain text inside the links.
class GRecentFileWidget : public QFrame
{
    Q_OBJECT

public:
    // An invalid colour leaves the links in the palette's colour.
    GRecentFileWidget(QWidget *parent, const QColor &linkColor);
};
