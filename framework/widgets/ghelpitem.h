#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

class QObject;

// One short message for a help zone: information, warning or error, with
// optional solution buttons and a rule for how the user may dismiss it.
// A plain value; copies are independent.
class GHelpItem
{
public:
    enum Type { Information = 0, Warning = 1, Error = 2 };
    // The names are the values of the help-item feed.
    enum IgnoreAction {
        IgnoreGlobally = 0,
        IgnoreGloballyOrInProject = 1,
        IgnoreGloballyOrRemindMeLater = 2,
    };

    // A button offered with the item. A solution without an action does
    // nothing when triggered, so a half-built item never throws.
    class Solution
    {
    public:
        using Action = std::function<void()>;

        Solution(const QString &label, Action action);
        // Sets the property (a dynamic one when the object declares none) on
        // the object; does nothing once the object is gone.
        Solution(const QString &label, QObject *object, const QString &property,
                 const QVariant &value);

        QString label() const { return m_label; }
        void trigger() const;

    private:
        QString m_label;
        Action m_action;
    };

    GHelpItem() = default;
    GHelpItem(int type, const QString &id, const QString &text, const QList<Solution> &solutions,
              int ignoreAction);

    // Both id and text are set.
    bool isValid() const;
    int type() const { return m_type; }
    QString id() const { return m_id; }
    QString text() const { return m_text; }
    QList<Solution> solutions() const { return m_solutions; }
    int ignoreAction() const { return m_ignoreAction; }

    // "Info: ", "Warning: " or "Error: " (nothing for other types), the text
    // with "<br/>" as line breaks, then one "\n - Solution: " line per solution.
    QString toText() const;

private:
    int m_type = Information;
    QString m_id;
    QString m_text;
    QList<Solution> m_solutions;
    int m_ignoreAction = IgnoreGloballyOrInProject;
};

Q_DECLARE_METATYPE(GHelpItem)
Q_DECLARE_METATYPE(QList<GHelpItem>)
