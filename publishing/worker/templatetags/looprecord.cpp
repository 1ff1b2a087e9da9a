/*
 * Translates between a loop counter's number and its key through one list, whose positions must
 * match the Counter enum.
 */
#include "looprecord.h"

#include <QStringList>

namespace {

// In the order of LoopRecord::Counter.
const QStringList counterKeys {QStringLiteral("counter0"),   QStringLiteral("counter"),
                               QStringLiteral("revcounter"), QStringLiteral("revcounter0"),
                               QStringLiteral("first"),      QStringLiteral("last")};

} // namespace

const QString &LoopRecord::name()
{
    static const QString name = QStringLiteral("forloop");
    return name;
}

const QString &LoopRecord::parentName()
{
    static const QString name = QStringLiteral("parentloop");
    return name;
}

const QString &LoopRecord::key(int counter)
{
    return counterKeys.at(counter);
}

// indexOf gives -1 for a key not in the list; "revcounter" gives 2, which is RevCounter.
int LoopRecord::counterOf(const QString &key)
{
    return int(counterKeys.indexOf(key));
}
