/*
 * Builds the translated sentences that report a changed value and filters them into a list. An
 * empty subject yields an empty text, which the filter drops, so a caller can pass every possible
 * notice without testing first.
 */
#include "fitnotices.h"

#include "coordinaterange.h"

QString FitNotices::halfCharacter(const QString &subject)
{
    if (subject.isEmpty())
        return QString();
    // Both texts go into one arg call, so a "%2" inside the subject is not taken for a
    // placeholder.
    return tr("%1 held half of a character (a lone surrogate), which cannot be written; it was "
              "replaced by %2.")
        .arg(subject, QString(QChar(QChar::ReplacementCharacter)));
}

QString FitNotices::cut(const QString &subject, int maximumLength)
{
    if (subject.isEmpty())
        return QString();
    return tr("%1 was longer than %2 characters and was cut there.")
        .arg(subject, QString::number(maximumLength));
}

QString FitNotices::coordinates(const QString &subject)
{
    if (subject.isEmpty())
        return QString();
    // Format 'f' with no decimals writes the bound as a whole number, never with an exponent.
    return tr("%1 held a coordinate or radius that was no number or lay more than %2 pixels "
              "out; it was brought within.")
        .arg(subject, QString::number(CoordinateRange::maximumMagnitude, 'f', 0));
}

QStringList FitNotices::of(const QStringList &sentences)
{
    QStringList written;
    for (const QString &sentence : sentences) {
        if (!sentence.isEmpty())
            written.append(sentence);
    }
    return written;
}
