#include "outsidemarkup.h"
#include "testmain.h"

#include <QTextDocument>

namespace {

QString times(const QString &text, int count)
{
    return text.repeated(count);
}

// Each opening nested in the one before, all closed again.
QString nested(const QString &opening, const QString &closing, int levels,
               const QString &inside = QStringLiteral("deep"))
{
    return times(opening, levels) + inside + times(closing, levels);
}

} // namespace

// Which outside markup may become a document: only what Qt builds from it
// counts, however the tags are spelled, so sloppy but flat pages pass and
// deep ones never reach a document that is laid out.
class TestOutsideMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nestingIsCountedAsQtReadsIt_data();
    void nestingIsCountedAsQtReadsIt();
    void textPastTheBoundsIsNeverParsed_data();
    void textPastTheBoundsIsNeverParsed();
};

void TestOutsideMarkup::nestingIsCountedAsQtReadsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("within");

    const int limit = OutsideMarkup::maximumDepth;
    const QString table = QStringLiteral("<table><tr><td>");
    const QString tableEnd = QStringLiteral("</td></tr></table>");
    const int tags = OutsideMarkup::maximumTagOpenings;
    QTest::newRow("plain page") << "<h1>News</h1><p>Faster <b>saving</b>.</p>" << true;
    QTest::newRow("nested to the limit") << nested(table, tableEnd, limit) << true;
    QTest::newRow("one level past the limit") << nested(table, tableEnd, limit + 1) << false;
    QTest::newRow("tables never closed, one level past the limit")
        << times(table, limit + 1) << false;
    QTest::newRow("upper-case tags nested past the limit")
        << nested("<TABLE><TR><TD>", tableEnd, limit + 1) << false;
    // Qt skips blanks after the bracket and decodes entities in names.
    QTest::newRow("a blank after each bracket, nested past the limit")
        << nested("< table>< tr>< td>", tableEnd, limit + 1) << false;
    QTest::newRow("entities in the names, nested past the limit")
        << nested("<&#116;able><&#116;r><&#116;d>", tableEnd, limit + 1) << false;
    QTest::newRow("a line break after each bracket, nested past the limit")
        << nested("<\ntable><\ntr><\ntd>", tableEnd, limit + 1) << false;
    // A floating picture is a frame of its own.
    QTest::newRow("a floating picture one level past the limit")
        << nested(table, tableEnd, limit, "<img style='float: left' src='a.png'>") << false;
    // Qt builds no frame for them; its layout does not recurse into them.
    QTest::newRow("divs nested far past the limit") << nested("<div>", "</div>", 1000) << true;
    QTest::newRow("lists nested far past the limit, items never closed")
        << times("<ul><li>a", 1000) << true;
    QTest::newRow("siblings, each closed") << times("<div>a</div>", 1000) << true;
    QTest::newRow("paragraphs never closed") << times("<p>a", 1000) << true;
    QTest::newRow("list items never closed") << "<ul>" + times("<li>a", 1000) + "</ul>" << true;
    QTest::newRow("rows and cells never closed")
        << "<table>" + times("<tr><td>a<td>b", 1000) + "</table>" << true;
    QTest::newRow("elements without content") << times("<br><img src='a.png'><hr>", 1000) << true;
    QTest::newRow("self-closed elements") << times("<span/>", 1000) << true;
    QTest::newRow("end tag closes the elements it encloses") << times("<b><i>a</b>", 1000) << true;
    QTest::newRow("end tags without start tags") << times("</div>", 1000) << true;
    QTest::newRow("tags in a comment") << "<!--" + times(table, 1000) + "-->" << true;
    QTest::newRow("tags in an attribute value")
        << nested("<table title=\"<table><table>\"><tr><td>", tableEnd, limit) << true;
    QTest::newRow("text with lone angle brackets") << times("1 < 2 > 0 ", 1000) << true;
    QTest::newRow("longer than the bound")
        << QString(OutsideMarkup::maximumLength + 1, QLatin1Char('a')) << false;
    QTest::newRow("as many tag openings as the bound") << times("<b>a</b>", tags / 2) << true;
    QTest::newRow("one tag opening more than the bound")
        << times("<b>a</b>", tags / 2) + "<br>" << false;
    // Each table around doubles the passes of the layout over its content.
    QTest::newRow("a long paragraph in a few tables")
        << nested(table, tableEnd, 2, times("word ", 4000)) << true;
    QTest::newRow("a long paragraph deep in tables")
        << nested(table, tableEnd, 10, times("word ", 4000)) << false;
    QTest::newRow("many tables side by side") << times(table + "a" + tableEnd, 300) << true;
    QTest::newRow("many tables side by side deep in tables")
        << nested(table, tableEnd, 8, times(table + "a" + tableEnd, 300)) << false;
    QTest::newRow("columns that spanning cells leave empty")
        << times("<table><tr><td colspan=20000>a</td></tr></table>", 10) << false;
}

void TestOutsideMarkup::nestingIsCountedAsQtReadsIt()
{
    QFETCH(QString, text);
    QFETCH(bool, within);

    QCOMPARE(OutsideMarkup::isWithinBounds(text), within);
}

void TestOutsideMarkup::textPastTheBoundsIsNeverParsed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("shown");

    const QString notice = QStringLiteral("Could not be shown");
    QTest::newRow("rich text") << "<p>Faster <b>saving</b></p>" << int(Qt::RichText)
                               << "Faster saving";
    QTest::newRow("plain text guessed")
        << "Faster & <fewer> crashes" << int(Qt::AutoText) << "Faster & <fewer> crashes";
    const QString tableEnd = QStringLiteral("</td></tr></table>");
    QTest::newRow("tables nested to the limit")
        << nested("<table><tr><td>", tableEnd, OutsideMarkup::maximumDepth) << int(Qt::RichText)
        << "deep";
    QTest::newRow("divs nested a thousand deep")
        << nested("<div>", "</div>", 1000) << int(Qt::RichText) << "deep";
    // Qt's layout runs out of stack on these long before they end.
    QTest::newRow("tables nested twenty thousand deep")
        << nested("<table><tr><td>", tableEnd, 20000) << int(Qt::AutoText) << notice;
    QTest::newRow("tables with a blank after each bracket, nested twenty thousand deep")
        << nested("< table>< tr>< td>", tableEnd, 20000) << int(Qt::AutoText) << notice;
    QTest::newRow("tables with entities in the names, nested twenty thousand deep")
        << nested("<&#116;able><&#116;r><&#116;d>", tableEnd, 20000) << int(Qt::RichText) << notice;
    QTest::newRow("tables with a line break after each bracket, nested twenty thousand deep")
        << nested("<\ntable><\ntr><\ntd>", tableEnd, 20000) << int(Qt::AutoText) << notice;
    QTest::newRow("tables with entities in the names, one level past the limit")
        << nested("<&#116;able><&#116;r><&#116;d>", tableEnd, OutsideMarkup::maximumDepth + 1)
        << int(Qt::RichText) << notice;
    QTest::newRow("plain text past the length")
        << QString(OutsideMarkup::maximumLength + 1, QLatin1Char('a')) << int(Qt::PlainText)
        << notice;
}

void TestOutsideMarkup::textPastTheBoundsIsNeverParsed()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(QString, shown);

    QTextDocument document;
    const bool fits = OutsideMarkup::show(&document, text, Qt::TextFormat(format),
                                          QStringLiteral("Could not be shown"));
    // Laid out, as the widget showing it would.
    QVERIFY(document.size().height() > 0);
    // Frames begin and end with line breaks of their own.
    QCOMPARE(document.toPlainText().trimmed(), shown);
    QCOMPARE(fits, shown != QLatin1String("Could not be shown"));
}

VELTRANE_TEST_GUI_MAIN(TestOutsideMarkup)
#include "tst_outsidemarkup.moc"
