#include "outsidemarkup.h"
#include "testmain.h"

#include <QTextDocument>

namespace {

QString times(const QString &text, int count)
{
    return text.repeated(count);
}

// Each opening nested in the one before, all closed again.
QString nested(const QString &opening, const QString &closing, int levels)
{
    return times(opening, levels) + QStringLiteral("deep") + times(closing, levels);
}

} // namespace

// Which outside markup may become a document: only its real nesting counts,
// so sloppy but flat pages pass and deep ones are stopped before Qt parses
// them.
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
    QTest::newRow("plain page") << "<h1>News</h1><p>Faster <b>saving</b>.</p>" << true;
    QTest::newRow("nested to the limit") << nested("<div>", "</div>", limit) << true;
    QTest::newRow("one level past the limit") << nested("<div>", "</div>", limit + 1) << false;
    QTest::newRow("nested tables")
        << nested("<table><tr><td>", "</td></tr></table>", limit / 3 + 1) << false;
    QTest::newRow("upper-case tags nested past the limit")
        << nested("<DIV>", "</div>", limit + 1) << false;
    QTest::newRow("siblings, each closed") << times("<div>a</div>", 10 * limit) << true;
    QTest::newRow("paragraphs never closed") << times("<p>a", 10 * limit) << true;
    QTest::newRow("list items never closed")
        << "<ul>" + times("<li>a", 10 * limit) + "</ul>" << true;
    QTest::newRow("rows and cells never closed")
        << "<table>" + times("<tr><td>a<td>b", 10 * limit) + "</table>" << true;
    QTest::newRow("lists nested past the limit, items never closed")
        << times("<ul><li>a", limit / 2 + 1) << false;
    QTest::newRow("elements without content")
        << times("<br><img src='a.png'><hr>", 10 * limit) << true;
    QTest::newRow("self-closed elements") << times("<span/>", 10 * limit) << true;
    QTest::newRow("end tag closes the elements it encloses")
        << times("<b><i>a</b>", 10 * limit) << true;
    QTest::newRow("end tags without start tags") << times("</div>", 10 * limit) << true;
    QTest::newRow("tags in a comment") << "<!--" + times("<div>", 10 * limit) + "-->" << true;
    QTest::newRow("tags in an attribute value")
        << nested("<div title=\"<div><div>\">", "</div>", limit) << true;
    QTest::newRow("text with lone angle brackets") << times("1 < 2 > 0 ", 10 * limit) << true;
    QTest::newRow("longer than the bound")
        << QString(OutsideMarkup::maximumLength + 1, QLatin1Char('a')) << false;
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
    // Qt's layout runs out of stack on this long before it ends.
    QTest::newRow("tables nested twenty thousand deep")
        << nested("<table><tr><td>", "</td></tr></table>", 20000) << int(Qt::AutoText) << notice;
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
    QCOMPARE(document.toPlainText(), shown);
    QCOMPARE(fits, shown != QLatin1String("Could not be shown"));
}

VELTRANE_TEST_GUI_MAIN(TestOutsideMarkup)
#include "tst_outsidemarkup.moc"
