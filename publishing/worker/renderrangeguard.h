#pragma once

#include "rangeguard.h"

#include <QCoreApplication>
#include <QString>

// The limits of the range tag in one render: a step of 0 or less would never
// end, so it is refused, and so is a range of more turns than allowed,
// before its first turn. Bounds and step count in 64 bits, whether written
// out, from a variable or from the data: numbers count as themselves
// (fractions rounded), text as the number it spells and is refused when it
// spells none, anything else as 0, as the engine's own tag counts it.
class RenderRangeGuard : public RangeGuard
{
    Q_DECLARE_TR_FUNCTIONS(RenderRangeGuard)

public:
    // Errors name the template by shownName.
    RenderRangeGuard(QString shownName, qint64 maxTurns);

    Count count(const QVariant &start, const QVariant &stop, const QVariant &step) override;

private:
    qint64 wholeNumber(const QVariant &value) const;
    qint64 spelledNumber(const QString &text) const;
    [[noreturn]] void refuse(const QString &what) const;

    const QString m_shownName;
    const qint64 m_maxTurns;
};
