/*
 * Builds help messages whose solutions are stored callbacks, and renders a message as plain text.
 * Both Solution constructors end in the same m_action, so trigger() need not know whether it runs
 * a caller's function or a property write.
 */
#include "ghelpitem.h"

#include <QObject>
#include <QPointer>

GHelpItem::Solution::Solution(const QString &label, Action action)
    : m_label(label), m_action(std::move(action))
{
}

GHelpItem::Solution::Solution(const QString &label, QObject *object, const QString &property,
                              const QVariant &value)
    : m_label(label),
      m_action([target = QPointer<QObject>(object), name = property.toUtf8(), value] {
          // The QPointer turns null when the object is destroyed, so a solution may outlive its
          // target. The name is kept as bytes inside the closure, so constData() stays valid for
          // each trigger.
          if (target)
              target->setProperty(name.constData(), value);
      })
{
}

void GHelpItem::Solution::trigger() const
{
    if (m_action)
        m_action();
}

GHelpItem::GHelpItem(int type, const QString &id, const QString &text,
                     const QList<Solution> &solutions, int ignoreAction)
    : m_type(type), m_id(id), m_text(text), m_solutions(solutions), m_ignoreAction(ignoreAction)
{
}

bool GHelpItem::isValid() const
{
    return !m_id.isEmpty() && !m_text.isEmpty();
}

QString GHelpItem::toText() const
{
    QString result;
    switch (m_type) {
    case Information:
        result = QStringLiteral("Info: ");
        break;
    case Warning:
        result = QStringLiteral("Warning: ");
        break;
    case Error:
        result = QStringLiteral("Error: ");
        break;
    default:
        break;
    }
    result += m_text;
    // Runs before the solutions are appended, so a break tag inside a solution label stays as
    // written.
    result.replace(QLatin1String("<br/>"), QLatin1String("\n"));
    for (const Solution &solution : m_solutions)
        result += QStringLiteral("\n - Solution: ") + solution.label();
    return result;
}
