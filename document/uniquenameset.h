#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The names of a document's bodies, taken once, so that a batch of new bodies
// gets unique names in time linear in the document: "hero", "hero (2)", ...
// A name handed out counts as taken from then on, as if its body had been
// added before the next one is named. Every name handed out keeps the rule
// of body names (BodyNameRule): a base too long for its number is
// shortened.
class UniqueNameSet
{
public:
    void insert(const QString &name);
    // The trimmed name, or "base (n)" with n one above the highest number of
    // the names that share its base; never a name of the set. The result is
    // inserted.
    QString take(const QString &name);

private:
    // Raises the base's next number past the number.
    void countUp(const QString &base, qint64 number);

    QSet<QString> m_names;
    // Per base, one above its highest number, at most INT_MAX.
    QHash<QString, int> m_nextNumber;
};
