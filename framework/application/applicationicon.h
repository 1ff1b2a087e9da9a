#pragma once

#include <QIcon>
#include <QList>

// The windows' icon, drawn from the application's SVG at each size the X11
// platform hands the window manager. The platform converts every size of the
// icon on the GUI thread when a window is made, and Qt splits the conversion
// of an image larger than its threshold over its global pool
// (`QtPoolThreshold`), where a thread the system refused is waited for, for
// ever: so no size is larger than the threshold holds.
class ApplicationIcon
{
public:
    static QIcon icon();
    static const QList<int> &sizes();

    // The largest size, in pixels a side: its 32-bit pixels are the most Qt
    // converts whole.
    static constexpr int largestSize = 128;
};
