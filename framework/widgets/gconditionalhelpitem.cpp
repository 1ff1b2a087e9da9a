/*
 * Decides whether a help item may be shown today by comparing the days since the first start with
 * the item's range.
 */
#include "gconditionalhelpitem.h"

#include "gsettings.h"

GConditionalHelpItem::GConditionalHelpItem(int type, const QString &id, const QString &text,
                                           int ignoreAction, int minDaysSinceFirstStart,
                                           int maxDaysSinceFirstStart, bool fromSplitTest)
    : GHelpItem(type, id, text, {}, ignoreAction), m_minDaysSinceFirstStart(minDaysSinceFirstStart),
      m_maxDaysSinceFirstStart(maxDaysSinceFirstStart), m_fromSplitTest(fromSplitTest)
{
}

bool GConditionalHelpItem::isApplicable() const
{
    return isApplicableOn(GSettings().firstStartDate(), QDate::currentDate());
}

bool GConditionalHelpItem::isApplicableOn(const QDate &firstStart, const QDate &today) const
{
    // An item for days 3 to 7 shows when the first start was 3 days ago, but not after 8. A first
    // start in the future gives negative days.
    const qint64 days = firstStart.isValid() ? firstStart.daysTo(today) : 0;
    return m_minDaysSinceFirstStart <= days && days <= m_maxDaysSinceFirstStart;
}
