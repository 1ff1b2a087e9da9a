/*
 * Turns a render case into text and back, and draws new cases from a CaseChoices. text() and
 * parse() share the separator and the table of fixture names, so a change to either must suit
 * both. generated() settles fixtures and bodies first, since the template generator needs the
 * final count.
 */
#include "rendercase.h"

#include "casechoices.h"
#include "templategenerator.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString separator = QStringLiteral("=== ");
// In the order of RenderCase::Fixtures: the enum's value is the index here, for writing and for
// reading.
const QStringList fixtureNames {QStringLiteral("mixed"), QStringLiteral("none"),
                                QStringLiteral("circles"), QStringLiteral("long"),
                                QStringLiteral("nudged")};

} // namespace

const QString RenderCase::rendered = QStringLiteral("t.txt");

QByteArray RenderCase::text() const
{
    QString text = QStringLiteral("bodies %1 %2").arg(bodies).arg(fixtureNames.at(int(fixtures)));
    if (unicodeNames)
        text += QStringLiteral(" unicode");
    // The newline goes before each section, not after it, so parse() can tell whether a template's
    // text ends in a newline of its own.
    for (auto it = templates.begin(); it != templates.end(); ++it)
        text += QLatin1Char('\n') + separator + it.key() + QLatin1Char('\n') + it.value();
    return text.toUtf8();
}

std::optional<RenderCase> RenderCase::parse(const QByteArray &text)
{
    const QString whole = QString::fromUtf8(text);
    const int lineEnd = whole.indexOf(QLatin1Char('\n'));
    const QStringList head = whole.left(lineEnd).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool number = false;
    RenderCase parsed;
    parsed.bodies = head.value(1).toInt(&number);
    if (lineEnd < 0 || head.value(0) != QLatin1String("bodies") || !number || parsed.bodies < 0
        || parsed.bodies > 20000)
        return std::nullopt;
    // An unknown or absent name gives -1 and so Mixed, index 0.
    parsed.fixtures = Fixtures(std::max(0, int(fixtureNames.indexOf(head.value(2)))));
    parsed.unicodeNames = head.contains(QStringLiteral("unicode"));
    const QStringList sections = whole.mid(lineEnd + 1).split(QLatin1Char('\n') + separator);
    for (QString section : sections) {
        // Only the first section still has its separator, for the newline before it went with the
        // first line.
        if (section.startsWith(separator))
            section.remove(0, separator.size());
        const int nameEnd = section.indexOf(QLatin1Char('\n'));
        const QString name = section.left(nameEnd);
        // Names stand for files of one folder, so a slash or a leading dot drops the section.
        if (nameEnd < 0 || name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            continue;
        parsed.templates.insert(name, section.mid(nameEnd + 1));
    }
    if (!parsed.templates.contains(rendered))
        return std::nullopt;
    return parsed;
}

RenderCase RenderCase::generated(CaseChoices &choices)
{
    // Around every bound of a part (16 bodies) and a run (8), and a few
    // thousand, fewer of the heavier kinds.
    static const int counts[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33,
                                 63, 64, 65, 127, 128, 129, 200, 1000, 2000};
    RenderCase generated;
    generated.fixtures = Fixtures(choices.pick(4));
    generated.bodies = choices.oneOf(counts);
    // With such long outlines a draw of 64 comes down to 9, still past the run bound of 8.
    if (generated.fixtures == Fixtures::LongOutlines)
        generated.bodies = std::min(generated.bodies, 9);
    generated.unicodeNames = choices.oneIn(3);
    generated.templates = TemplateGenerator(choices, generated.bodies).files();
    return generated;
}
