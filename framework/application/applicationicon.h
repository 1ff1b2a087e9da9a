#pragma once

#include <QIcon>
#include <QList>

// The windows' icon, drawn from the application's SVG at each size the X11
// platform hands the window manager. The platform converts every size of the
// icon on the GUI thread when a window is made, and Qt splits the conversion
// of an image larger than 128 x 128 pixels over its global pool, where a
// thread the system refused is waited for, for ever: so no size is larger.
class ApplicationIcon
{
public:
    static QIcon icon();
    static const QList<int> &sizes();
};
