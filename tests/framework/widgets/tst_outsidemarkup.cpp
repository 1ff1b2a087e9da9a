/*
 * Reads markup or plain text from outside into a bounded form, writes that into a QTextDocument
 * and checks the resulting text, links and layout. Most tests go through writeAndLayOut() with the
 * limits used for the notes, and the tables supply hostile, ordinary, costly and overlong input.
 * Text that had to be cut must end with a notice and a link to the whole. Two tests look at where
 * the reading runs instead: one quits a separate program during a read, the other checks that the
 * global thread pool stays free.
 */
#include "backgroundmarkupread.h"
#include "hostilemarkup.h"
#include "outsidemarkup.h"
#include "testmain.h"
#include "writtendocumentcheck.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QThreadPool>
#include <QTextDocument>

namespace {

// The notice and its target, which appear at the end of a shortened document joined by one space.
// The tests compare against both, so neither should occur in a table's own input.
const QString shortened = QStringLiteral("Shortened; whole at");
const QString wholeNotes = QStringLiteral("https://veltrane.test/notes");
// About the width of the updater dialog's notes.
constexpr int textWidth = 420;

// The text as the notes would show it, laid out at the dialog's width.
void writeAndLayOut(QTextDocument *document, const QString &markup, Qt::TextFormat format)
{
    OutsideMarkup::write(document, OutsideMarkup::read(markup, format, OutsideMarkup::notesLimits),
                         shortened, wholeNotes);
    // Without a width the lines would not wrap, and the height checked later would not be that of
    // the dialog.
    document->setTextWidth(textWidth);
}

// Walks the fragments of the blocks in document order. A link whose text is split into several
// fragments is listed once for each, so the expected lists assume evenly formatted link text.
QStringList links(const QTextDocument &document)
{
    QStringList found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto at = block.begin(); !at.atEnd(); ++at) {
            if (at.fragment().charFormat().isAnchor())
                found << at.fragment().charFormat().anchorHref();
        }
    }
    return found;
}

} // namespace

// Outside markup is written anew: whatever it holds, the document has only
// what the writer makes, within bounds whose layout was measured, and honest
// text shows, shortened only past the limits and then saying so.
class TestOutsideMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostileMarkupShowsWithinTheBounds_data();
    void hostileMarkupShowsWithinTheBounds();
    void allowedMarkupIsKept_data();
    void allowedMarkupIsKept();
    void costlyMarkupIsShortenedWhereItWouldCost_data();
    void costlyMarkupIsShortenedWhereItWouldCost();
    void quittingDoesNotWaitForARead();
    void readsLeaveTheGlobalPoolFree();
    void nulBytesDoNotEndTheText_data();
    void nulBytesDoNotEndTheText();
    void textPastTheLimitsIsShortenedAndSaysSo_data();
    void textPastTheLimitsIsShortenedAndSaysSo();
};

void TestOutsideMarkup::hostileMarkupShowsWithinTheBounds_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("shown");

    for (const MarkupCase &markupCase : hostileMarkup())
        QTest::newRow(markupCase.name) << markupCase.markup << markupCase.shown;
}

void TestOutsideMarkup::hostileMarkupShowsWithinTheBounds()
{
    QFETCH(QString, markup);
    QFETCH(QString, shown);

    QTextDocument document;
    writeAndLayOut(&document, markup, Qt::RichText);
    // Asking for the size makes Qt lay the document out, so this also exercises the layout and not
    // just the writing.
    QVERIFY(document.size().height() > 0);
    // An empty string means that no fault was found; otherwise the text says what broke the limits
    // and becomes the failure message.
    const QString fault = writtenDocumentFault(document, OutsideMarkup::notesLimits);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QString text = document.toPlainText();
    // The expected text has no zero width spaces, so those in the document are dropped before the
    // search.
    text.remove(QChar(0x200B));
    QVERIFY2(text.contains(shown), qPrintable(text.left(200)));
}

void TestOutsideMarkup::allowedMarkupIsKept_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("links");

    // Runs of blanks shrink to one, and each heading or paragraph becomes a line of its own.
    QTest::newRow("headings and paragraphs")
        << "<h1>News</h1><p>Faster   <b>saving</b>.</p><p>Fewer <i>crashes</i></p>"
        << int(Qt::RichText) << "News\nFaster saving.\nFewer crashes" << QStringList();
    // With the format left to be detected, a word in angle brackets must not turn the line into
    // markup, or it would vanish and the double blank would shrink.
    QTest::newRow("plain text keeps its brackets and spaces")
        << "Faster & <fewer>  crashes" << int(Qt::AutoText) << "Faster & <fewer>  crashes"
        << QStringList();
    // The item end tags are missing on purpose. Numbers and bullets are expected as part of the
    // plain text, so they have to be written as characters.
    QTest::newRow("lists, numbered and not")
        << "<ol><li>one<li>two<ul><li>inner</ul></ol>" << int(Qt::RichText)
        << "1. one\n2. two\n\u2022 inner" << QStringList();
    QTest::newRow("preformatted text keeps its lines and raw brackets")
        << "<pre>if (a < b)\n  swap(a, b);</pre>" << int(Qt::RichText)
        << "if (a < b)\n  swap(a, b);" << QStringList();
    QTest::newRow("a table becomes rows of text")
        << "<table><tr><th>Key</th><td>Action</td></tr><tr><td>Del</td><td>Remove</td></tr>"
           "</table>"
        << int(Qt::RichText) << "Key | Action\nDel | Remove" << QStringList();
    // Line breaks and indentation between the table's tags must not show up as extra cells or
    // lines.
    QTest::newRow("a table laid out over lines")
        << "<table>\n <tr>\n  <td>Del</td>\n  <td>Remove</td>\n </tr>\n</table>"
        << int(Qt::RichText) << "Del | Remove" << QStringList();
    QTest::newRow("an item without text leaves no marker")
        << "<ul><li></li></ul><p>after</p>" << int(Qt::RichText) << "after" << QStringList();
    QTest::newRow("letters outside ASCII and entities")
        << "<p>Caf\u00e9 &ndash; na&iuml;ve \U0001F600</p>" << int(Qt::RichText)
        << "Caf\u00e9 \u2013 na\u00efve \U0001F600" << QStringList();
    QTest::newRow("a picture becomes its alternative text")
        << "<p>See <img src='/dev/zero' alt='the new tool bar'> above</p>" << int(Qt::RichText)
        << "See the new tool bar above" << QStringList();
    // Four links with four results: the web links stay, the script and file links keep only their
    // text. The last address loses its surrounding blanks and gets a lower-case scheme.
    QTest::newRow("only web links stay links")
        << "<a href='https://veltrane.test/a'>a</a> <a href='javascript:alert(1)'>b</a> "
           "<a href='file:///etc/passwd'>c</a> <a href=' HTTP://veltrane.test/d '>d</a>"
        << int(Qt::RichText) << "a b c d"
        << QStringList {"https://veltrane.test/a", "http://veltrane.test/d"};
    QTest::newRow("scripts and styles show nothing")
        << "<style>p { color: red }</style><script>alert(1)</script><p>text</p>"
        << int(Qt::RichText) << "text" << QStringList();
}

void TestOutsideMarkup::allowedMarkupIsKept()
{
    QFETCH(QString, markup);
    QFETCH(int, format);
    QFETCH(QString, shown);
    QFETCH(QStringList, links);

    QTextDocument document;
    writeAndLayOut(&document, markup, Qt::TextFormat(format));
    QCOMPARE(document.toPlainText(), shown);
    // The fetched column hides the function of the same name, so the function is called with its
    // global qualifier.
    QCOMPARE(::links(document), links);
    const QString fault = writtenDocumentFault(document, OutsideMarkup::notesLimits);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// libxml2 compares every attribute name of a tag with those before it, and
// searches every open element for an end tag that closes nothing: the cases
// below took it up to a minute. Made at test time: they are a megabyte.
void TestOutsideMarkup::costlyMarkupIsShortenedWhereItWouldCost_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("whole");

    // Names of at most four letters, so that the tag fits the input read.
    const auto attributes = [](int count) {
        QString names;
        // Four letters are enough for 180,000 names, as 26^3 is 17,576 and 26^4 is 456,976. Index
        // 26, for example, is "10" in base 26 and becomes "rq".
        for (int index = 0; index < count; ++index) {
            names += QLatin1Char(' ');
            // Base 26 with the digits spelled q to z: all letters, all
            // different.
            for (const QChar digit : QString::number(index, 26))
                names += digit.isDigit() ? QChar('q' + digit.digitValue()) : digit;
        }
        // The word "after" sits behind the costly tag, so it shows only if reading got past that
        // tag.
        return QStringLiteral("<p>before</p><p") + names + QStringLiteral(">after</p>");
    };
    // Leaves 174,000 elements open. An end tag for i matches none of them, so a search for its
    // partner would pass over them all.
    const QString unclosed = QStringLiteral("<p>before</p>") + QStringLiteral("<b>").repeated(174000);

    QTest::newRow("180,000 attribute names on one tag") << attributes(180000) << false;
    QTest::newRow("attributes as many as allowed") << attributes(255) << true;
    QTest::newRow("end tags that close nothing")
        << unclosed + QStringLiteral("</i>").repeated(131000) + "after" << false;
    // Here and in the next row something stands between the end tags, so counting only those that
    // directly follow one another would not be enough.
    QTest::newRow("end tags between declarations")
        << unclosed + QStringLiteral("</i><!x>").repeated(60000) + "after" << false;
    QTest::newRow("end tags between dropped html tags")
        << unclosed + QStringLiteral("</i><html>").repeated(50000) + "after" << false;
    // Inside a comment these are not tags and close nothing, so the text must show whole despite
    // all the open elements.
    QTest::newRow("end tags inside a comment")
        << unclosed + "<!--" + QStringLiteral("</i>").repeated(131000) + "-->after" << true;
    // Each end tag closes the innermost open element, so no long search arises and nothing may be
    // cut, however many there are.
    QTest::newRow("end tags closing twenty thousand in order")
        << QStringLiteral("<p>before</p>") + QStringLiteral("<b>").repeated(20000)
            + QStringLiteral("</b>").repeated(20000) + "<p>after</p>"
        << true;
}

// What comes before the costly part shows, and the notice says the rest
// is elsewhere.
void TestOutsideMarkup::costlyMarkupIsShortenedWhereItWouldCost()
{
    QFETCH(QString, markup);
    QFETCH(bool, whole);

    QTextDocument document;
    writeAndLayOut(&document, markup, Qt::RichText);
    const QString text = document.toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("before")), qPrintable(text.left(200)));
    // "after" and the notice exclude each other: a whole text has the word and no notice, a
    // shortened one has the notice and no word.
    QCOMPARE(text.contains(QStringLiteral("after")), whole);
    QCOMPARE(text.endsWith(shortened + QLatin1Char(' ') + wholeNotes), !whole);
}

// Notes that took libxml2 48 s: the program quits at once all the same.
void TestOutsideMarkup::quittingDoesNotWaitForARead()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile notes(folder.filePath(QStringLiteral("notes.html")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray("<b>").repeated(174000) + QByteArray("</i>").repeated(131000));
    // Closing writes out what is still buffered, so the other program finds the complete file.
    notes.close();

    QProcess reader;
    // Passes the program's output through to this test's own, where its messages can be seen if it
    // fails.
    reader.setProcessChannelMode(QProcess::ForwardedChannels);
    // A program of its own is needed, because what is measured is how long a whole process takes
    // to end.
    reader.start(QStringLiteral(VELTRANE_MARKUP_READ_EXIT), {notes.fileName()});
    QVERIFY(reader.waitForStarted());
    // Room for starting under the sanitizers; the read alone took minutes.
    QVERIFY(reader.waitForFinished(10000));
    // Checked before the exit code, which means nothing after a crash; waiting succeeds in that
    // case too.
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
}

// Qt waits for its global pool when the program ends: a read never runs
// there.
void TestOutsideMarkup::readsLeaveTheGlobalPoolFree()
{
    QString changelog = QStringLiteral("<ul>");
    // Fills the input almost to its limit so that the read has real work to do. An item has 48
    // characters and is added only while the text is more than 100 short of the limit, so it ends
    // at least 53 characters below it.
    while (changelog.size() < OutsideMarkup::notesLimits.input - 100)
        changelog += QStringLiteral("<li><b>Fixed</b> a handle on dense outlines</li>");
    QFuture<WrittenText> reading
        = BackgroundMarkupRead::start(changelog, Qt::RichText, OutsideMarkup::notesLimits);
    // A wait of zero returns true only if the global pool has nothing running. It has to come
    // before the wait for the result, since afterwards the pool would be idle wherever the read
    // had run.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(0));
    reading.waitForFinished();
    QVERIFY(!reading.result().blocks.isEmpty());
}

void TestOutsideMarkup::nulBytesDoNotEndTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("shown");

    // Taking the NUL for the end of the string would lose the second paragraph.
    QTest::newRow("markup") << QStringLiteral("<p>before</p>") + QChar(0) + "<p>after</p>"
                            << int(Qt::RichText) << "before\nafter";
    // 400,000 characters, every second one a NUL. All 200,000 letters must arrive, on a single
    // line.
    QTest::newRow("plain text") << QStringLiteral("a").append(QChar(0)).repeated(200000)
                                << int(Qt::PlainText) << QString(200000, QLatin1Char('a'));
}

void TestOutsideMarkup::nulBytesDoNotEndTheText()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(QString, shown);

    QTextDocument document;
    writeAndLayOut(&document, text, Qt::TextFormat(format));
    QString written = document.toPlainText();
    written.remove(QChar(0x200B));
    QCOMPARE(written, shown);
}

void TestOutsideMarkup::textPastTheLimitsIsShortenedAndSaysSo_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<int>("format");

    // The rows are sized from the real limits, so they still exceed them when the values change.
    const MarkupReader::Limits limits = OutsideMarkup::notesLimits;
    // Five characters repeated for a quarter of the limit make one and a quarter times the limit:
    // a limit of 1000 would give 250 words, or 1250 characters.
    QTest::newRow("markup past the characters")
        << "<p>" + QStringLiteral("word ").repeated(limits.characters / 4) << int(Qt::RichText);
    QTest::newRow("markup past the blocks")
        << QStringLiteral("<p>a</p>").repeated(limits.blocks + 1) << int(Qt::RichText);
    // The blanks shrink to nothing and use up no shown characters, so it is the input limit that
    // cuts here, before the last word.
    QTest::newRow("markup past the input")
        << "<p>" + QStringLiteral(" ").repeated(limits.input) + "unread" << int(Qt::RichText);
    QTest::newRow("plain text past the lines")
        << QStringLiteral("line\n").repeated(limits.blocks + 1) << int(Qt::PlainText);
}

void TestOutsideMarkup::textPastTheLimitsIsShortenedAndSaysSo()
{
    QFETCH(QString, markup);
    QFETCH(int, format);

    QTextDocument document;
    writeAndLayOut(&document, markup, Qt::TextFormat(format));
    QVERIFY(document.toPlainText().endsWith(shortened + QLatin1Char(' ') + wholeNotes));
    // The inputs hold no links, so the one found has to be the notice's own.
    QCOMPARE(links(document), QStringList {wholeNotes});
    QVERIFY(document.size().height() > 0);
}

VELTRANE_TEST_GUI_MAIN(TestOutsideMarkup)
#include "tst_outsidemarkup.moc"
