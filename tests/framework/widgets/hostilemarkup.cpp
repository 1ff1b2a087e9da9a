/*
 * Builds a table of markup that is costly or awkward to lay out, each case with a name and a text
 * to look for in the result. Small generators write the nested, list and listing inputs, and the
 * other cases repeat fragments in place. Every call builds all the strings afresh, several
 * megabytes of them, so keep the result instead of calling again in a loop.
 */
#include "hostilemarkup.h"

namespace {

// The closing part is repeated as one block, so it must list its own tags innermost first. Two
// levels of bold give <b><b>deep</b></b>. The word sits at the innermost level, so finding it
// shows that the reader got through all the openings.
QString nested(const QString &opening, const QString &closing, int levels)
{
    return opening.repeated(levels) + QStringLiteral("deep") + closing.repeated(levels);
}

// Items count from 1, so the last one carries the total: changelog(5000) ends with handle 5000,
// which its case looks for to show that the end of the list was not cut off.
QString changelog(int items)
{
    QString text = QStringLiteral("<h1>Changes</h1><ul>\n");
    for (int item = 1; item <= items; ++item)
        text += QStringLiteral("<li>Fixed handle %1 on dense outlines</li>\n").arg(item);
    return text + QStringLiteral("</ul>");
}

// Neither bracket in a line opens a tag, as a blank follows the first and a digit the second. The
// last line carries the total, as in changelog().
QString listing(int lines)
{
    QString text = QStringLiteral("<pre>");
    for (int line = 1; line <= lines; ++line)
        text += QStringLiteral("if (a < b && c<%1) swap(a, b);\n").arg(line);
    return text + QStringLiteral("</pre>");
}

} // namespace

QVector<MarkupCase> hostileMarkup()
{
    // Closes cell, row and table in that order, always in lower case, so the upper-case tables are
    // closed by names in another case.
    const QString tableEnd = QStringLiteral("</td></tr></table>");
    // Each picture claims 100000 by 100000, ten billion pixels. Its case puts "end" after a
    // thousand of them, so the text shows only if layout gets past them all.
    const QString picture = QStringLiteral("<img width=100000 height=100000 src='a.png'>");
    // The last field is an excerpt, not the whole text: four letters stand for a million. It is
    // written as displayed, so a line break after a bracket appears as a blank, two paragraphs are
    // parted by "\n", and the right-to-left case expects "evil text" without the U+202C that
    // stands between the words in the input. The cases with many marks ask for the first mark
    // only, so they hold however many of the others are kept. Some cases leave their tags open on
    // purpose of the input, such as the nested lists.
    return {
        {"table with a huge cell padding",
         "<table cellpadding=99999999><tr><td>x</td></tr></table>", "x"},
        {"paragraphs with huge margins",
         "<p style=\"margin-top:20000000px\">a</p><p style=\"margin-top:20000000px\">b</p>",
         "a\nb"},
        {"cell with a huge padding",
         "<table><tr><td style=\"padding:99999999px\">x</td></tr></table>", "x"},
        {"huge pictures", picture.repeated(1000) + "end", "end"},
        {"floating pictures",
         QStringLiteral("<img style='float:left' width=200 height=200 src='a.png'>"
                        "<img style='float:right' width=200 height=200 src='a.png'>")
                 .repeated(2000)
             + "end",
         "end"},
        {"a word of a million letters", QString(1000000, QLatin1Char('w')), "wwww"},
        {"rows of cells spanning many columns",
         "<table>" + QStringLiteral("<tr><td colspan=20000>a</td></tr>").repeated(1000)
             + "</table>",
         "a"},
        {"a style sheet of many rules",
         "<style>" + QStringLiteral("*:first-child * b{color:red}\n").repeated(30000) + "</style>"
             + QStringLiteral("<b>x</b>").repeated(2000),
         "xxxx"},
        {"tables nested twenty thousand deep", nested("<table><tr><td>", tableEnd, 20000), "deep"},
        {"tables with upper-case names", nested("<TABLE><TR><TD>", tableEnd, 20000), "deep"},
        // A blank after the bracket makes text of it, as in a browser.
        {"tables with a blank after each bracket", nested("< table>< tr>< td>", tableEnd, 20000),
         "< table>< tr>< td>"},
        {"tables with a line break after each bracket",
         nested("<\ntable><\ntr><\ntd>", tableEnd, 20000), "< table>< tr>< td>"},
        {"tables with a tab and upper case", nested("<\tTaBlE><\ttR><\ttd>", tableEnd, 20000),
         "< TaBlE>< tR>< td>"},
        {"tables with entities in the names",
         nested("<&#116;able><&#x74;r><&#116;d>", tableEnd, 20000), "able><"},
        {"tables with a bracket in an attribute",
         nested("<table title='<table>'><tr><td>", tableEnd, 20000), "deep"},
        {"tables never closed", QStringLiteral("<table><tr><td>").repeated(20000) + "deep", "deep"},
        {"lists nested twenty thousand deep", QStringLiteral("<ul><li>a").repeated(20000), "a"},
        {"divs nested twenty thousand deep", nested("<div>", "</div>", 20000), "deep"},
        {"bold nested twenty thousand deep", nested("<b>", "</b>", 20000), "deep"},
        {"a changelog of five thousand items", changelog(5000), "handle 5000 on dense"},
        {"a listing with raw brackets", listing(5000), "if (a < b && c<5000) swap(a, b);"},
        {"paragraphs past both written limits",
         QStringLiteral("<p>Fixed a handle on dense outlines.</p>").repeated(12000), "Fixed"},
        {"list items of a letter under 4,000 marks",
         "<ul>" + ("<li>a" + QString(4000, QChar(0x0301)) + "</li>").repeated(200) + "</ul>",
         "a\u0301"},
        {"a letter under 900,000 marks", "<p>a" + QString(900000, QChar(0x0301)) + "</p>",
         "a\u0301"},
        {"three marks and a word joiner, 60,000 times on one letter",
         "<p>a" + QStringLiteral("\u0301\u0301\u0301\u2060").repeated(60000) + "</p>", "a\u0301"},
        {"marks between invisible characters in bold runs",
         "<p>a" + QStringLiteral("<b>\u0301\u200B\u0301</b>\u00AD\u0301\uFEFF").repeated(30000)
             + "</p>",
         "a\u0301"},
        {"250,000 halfwidth voiced sound marks on one letter",
         "<p>a" + QStringLiteral("\uFF9E").repeated(250000) + "</p>", "a\uFF9E"},
        {"250,000 halfwidth semi-voiced sound marks on one letter",
         "<p>a" + QStringLiteral("\uFF9F").repeated(250000) + "</p>", "a\uFF9F"},
        {"250,000 Thai SARA AM on one letter",
         "<p>a" + QStringLiteral("\u0E33").repeated(250000) + "</p>", "a\u0E33"},
        {"250,000 Lao SARA AM on one letter",
         "<p>a" + QStringLiteral("\u0EB3").repeated(250000) + "</p>", "a\u0EB3"},
        {"letters between word joiners",
         "<p>" + QStringLiteral("w\u2060").repeated(100000) + "</p>", "w\u2060w"},
        {"alternating plain and bold runs", QStringLiteral("a<b>b</b>").repeated(110000), "abab"},
        {"a right-to-left override", QStringLiteral("<p>\u202Eevil\u202C text</p>"), "evil text"},
        {"a script mix",
         "<p>"
             + QStringLiteral("Save \u062D\u0641\u0638 \u05E9\u05DE\u05D5\u05E8 "
                              "\u0938\u0939\u0947\u091C\u0947\u0902 \u4FDD\u5B58 ")
                   .repeated(20000),
         "Save"},
        {"characters outside the basic plane past the written limit",
         "<p>" + QStringLiteral("\U0001F600").repeated(200000), "\U0001F600"},
        {"one letter, then characters outside the basic plane past the written limit",
         "<p>a" + QStringLiteral("\U0001F600").repeated(200000), "a\U0001F600"},
    };
}
