#pragma once

#include "ghelpitem.h"

#include <QDate>

#include <limits>

// A help item with display conditions, as the web feed delivers it: the
// range of days since the application's first start in which it may be shown
// and whether it is the treatment of a split test. Its solutions are empty.
class GConditionalHelpItem : public GHelpItem
{
public:
    static constexpr int unlimitedDays = std::numeric_limits<int>::max();

    GConditionalHelpItem() = default;
    GConditionalHelpItem(int type, const QString &id, const QString &text, int ignoreAction,
                         int minDaysSinceFirstStart, int maxDaysSinceFirstStart,
                         bool fromSplitTest);

    int minDaysSinceFirstStart() const { return m_minDaysSinceFirstStart; }
    int maxDaysSinceFirstStart() const { return m_maxDaysSinceFirstStart; }
    bool isFromSplitTest() const { return m_fromSplitTest; }

    // Whether the days from the stored first-start date to today lie in the
    // item's range, both ends included; 0 days without a stored date.
    bool isApplicable() const;
    bool isApplicableOn(const QDate &firstStart, const QDate &today) const;

private:
    int m_minDaysSinceFirstStart = 0;
    int m_maxDaysSinceFirstStart = unlimitedDays;
    bool m_fromSplitTest = false;
};
