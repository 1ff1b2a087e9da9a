/*
 * Checks the XML text that PropertyXmlWriter produces by comparing whole documents. A table row
 * supplies the calls as a function together with the expected lines; written runs the calls
 * between beginDocument and endDocument on an in-memory buffer, documentOf wraps the lines in the
 * expected header and root element, and isWellFormed has an XML reader confirm the result. Other
 * tests drive the writer directly to look at its destruction, a repeated endDocument and a value
 * without a document. Characters that XML cannot hold are expected to be replaced and reported
 * through hasError.
 */
#include "propertyxmlwriter.h"
#include "testmain.h"

#include <QBuffer>
#include <QRect>
#include <QSize>
#include <QXmlStreamReader>

#include <functional>

namespace {

using WriterCalls = std::function<void(PropertyXmlWriter &)>;

// Written file names are expected relative to this directory, which no test here creates.
const char *const baseDirectory = "/projects/demo";

// A whole document around the given lines, each one level below "data".
QString documentOf(const QStringList &lines)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // Without content the root element is one self-closing tag, not a start and an end tag around
    // nothing.
    if (lines.isEmpty())
        return text + QStringLiteral("<data version=\"1.0\"/>\n");
    text += QStringLiteral("<data version=\"1.0\">\n");
    for (const QString &line : lines)
        text += QStringLiteral("    ") + line + QLatin1Char('\n');
    return text + QStringLiteral("</data>\n");
}

bool isWellFormed(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    // atEnd becomes true after the last token and also after an error, so the loop ends on broken
    // input too, and hasError then tells the two apart.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// The document the calls write between its beginning and its end; whether
// the writer reported an error goes to hadError.
QByteArray written(const WriterCalls &calls, bool *hadError = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PropertyXmlWriter writer(QDir(QLatin1String(baseDirectory)), &buffer);
    writer.beginDocument();
    calls(writer);
    // The document is closed before the error state and the data are read. The result is copied
    // out before the writer's destructor runs, so anything written that late would be absent from
    // it.
    writer.endDocument();
    if (hadError)
        *hadError = writer.hasError();
    return buffer.data();
}

} // namespace

Q_DECLARE_METATYPE(WriterCalls)

class TestPropertyXmlWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesCallsInOrder_data();
    void writesCallsInOrder();
    void destructionClosesAnOpenDocument();
    void endDocumentTwiceWritesOnce();
    void valueWithoutDocumentIsAFragment();
    void charactersXmlCannotHoldAreReplaced_data();
    void charactersXmlCannotHoldAreReplaced();
};

void TestPropertyXmlWriter::writesCallsInOrder_data()
{
    QTest::addColumn<WriterCalls>("calls");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("nothing") << WriterCalls([](PropertyXmlWriter &) {}) << QStringList();
    QTest::newRow("booleans") << WriterCalls([](PropertyXmlWriter &w) {
        w.write(true);
        w.write(false);
    }) << QStringList {"<true/>", "<false/>"};
    // 4000000000 exceeds the largest 32-bit int, 2147483647, so it has to stay unsigned
    // throughout. 1234567 has seven digits, one more than a real keeps, and must come out whole.
    QTest::newRow("integers") << WriterCalls([](PropertyXmlWriter &w) {
        w.write(-12);
        w.write(4000000000u);
        w.write(1234567);
    }) << QStringList {"<int>-12</int>", "<uint>4000000000</uint>", "<int>1234567</int>"};
    // Reals keep six significant digits, drop trailing zeros and use an exponent for very large or
    // small values, so they may not read back exactly: 1/3 becomes 0.333333 and 2.0 becomes 2.
    // 0.1f differs from 0.1 in about the ninth digit, which the rounding hides.
    QTest::newRow("reals with six digits") << WriterCalls([](PropertyXmlWriter &w) {
        w.write(1.0 / 3.0);
        w.write(2.0);
        w.write(1e20);
        w.write(1e-7);
        w.write(0.1f);
        w.write(QPointF(1.0 / 3.0, 2));
    }) << QStringList {"<double>0.333333</double>", "<double>2</double>",
                       "<double>1e+20</double>",    "<double>1e-07</double>",
                       "<float>0.1</float>",        "<point_f>0.333333,2</point_f>"};
    QTest::newRow("rectangles") << WriterCalls([](PropertyXmlWriter &w) {
        w.write(QRect(1, 2, 3, 4));
        // QRect counts both corners as inside, so the width is 3 - 5 + 1 = -1 and the height 5 - 5
        // + 1 = 1. The negative width is written as it is, without normalising the rectangle.
        w.write(QRect(QPoint(5, 5), QPoint(3, 5)));
    }) << QStringList {"<rect>1,2,3,4</rect>", "<rect>5,5,-1,1</rect>"};
    // Unlike a point or a rectangle, a size is written as nested keys and values.
    QTest::newRow("size") << WriterCalls([](PropertyXmlWriter &w) { w.write(QSize(32, 48)); })
                          << QStringList {"<QSize>",           "    <key>width</key>",
                                          "    <int>32</int>", "    <key>height</key>",
                                          "    <int>48</int>", "</QSize>"};
    // The key stands beside the array and not around it; just the elements of the array go one
    // level deeper.
    QTest::newRow("array of points")
        << WriterCalls([](PropertyXmlWriter &w) {
               w.writeKey(QStringLiteral("points"));
               w.beginArray();
               w.write(QPointF(0.5, 1));
               w.write(QPointF(-2.25, 1e20));
               w.endArray();
           })
        << QStringList {"<key>points</key>", "<array>", "    <point_f>0.5,1</point_f>",
                        "    <point_f>-2.25,1e+20</point_f>", "</array>"};
    // The caller names the type of a structure, while the type of a map is the class name of the
    // object passed in, here QObject.
    QTest::newRow("structure and map") << WriterCalls([](PropertyXmlWriter &w) {
        w.beginStruct(QStringLiteral("Vec"));
        w.writeKey(QStringLiteral("x"));
        w.write(2);
        w.endStruct();
        QObject plain;
        w.beginMap(&plain);
        w.writeKey(QStringLiteral("mode"));
        w.writeEnum(QStringLiteral("Mode"), QStringLiteral("fast"));
        w.endMap();
    })
                                       << QStringList {"<struct type=\"Vec\">",
                                                       "    <key>x</key>",
                                                       "    <int>2</int>",
                                                       "</struct>",
                                                       "<map type=\"QObject\">",
                                                       "    <key>mode</key>",
                                                       "    <enum type=\"Mode\">fast</enum>",
                                                       "</map>"};
    // In order: a path below the base, one beside it that is reached with "..", the base itself, a
    // path used as a key, and an empty name. The base becomes "./" and the empty name stays empty,
    // so the two remain distinct in the document.
    QTest::newRow("file names") << WriterCalls([](PropertyXmlWriter &w) {
        w.writeFileName(QStringLiteral("/projects/demo/sprites/a.png"));
        w.writeFileName(QStringLiteral("/projects/other/b.png"));
        w.writeFileName(QStringLiteral("/projects/demo"));
        w.writeFileNameKey(QStringLiteral("/projects/demo/c.png"));
        w.writeFileName(QString());
    })
                                << QStringList {"<filename>sprites/a.png</filename>",
                                                "<filename>../other/b.png</filename>",
                                                "<filename>./</filename>",
                                                "<key type=\"filename\">c.png</key>",
                                                "<filename></filename>"};
    // Markup characters are escaped in text, and quotes in an attribute, where they would end the
    // value. The structure has no content and collapses to a self-closing tag.
    QTest::newRow("escaping") << WriterCalls([](PropertyXmlWriter &w) {
        w.write(QStringLiteral("a < b & c"));
        w.beginStruct(QStringLiteral("say \"hi\""));
        w.endStruct();
    })
                              << QStringList {"<string>a &lt; b &amp; c</string>",
                                              "<struct type=\"say &quot;hi&quot;\"/>"};
}

void TestPropertyXmlWriter::writesCallsInOrder()
{
    QFETCH(WriterCalls, calls);
    QFETCH(QStringList, lines);
    const QByteArray document = written(calls);
    QCOMPARE(QString::fromUtf8(document), documentOf(lines));
    // The comparison alone would accept malformed output if the expected lines had the same
    // mistake; the reader would not.
    QVERIFY(isWellFormed(document));
}

void TestPropertyXmlWriter::destructionClosesAnOpenDocument()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    {
        // Nothing calls endDocument on this writer. Its destructor, run at the closing brace while
        // the buffer still exists, has to write the end tag.
        PropertyXmlWriter writer(QDir(QLatin1String(baseDirectory)), &buffer);
        writer.beginDocument();
        writer.write(1);
    }
    QCOMPARE(QString::fromUtf8(buffer.data()), documentOf({"<int>1</int>"}));
    QVERIFY(isWellFormed(buffer.data()));
}

void TestPropertyXmlWriter::endDocumentTwiceWritesOnce()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    PropertyXmlWriter writer(QDir(QLatin1String(baseDirectory)), &buffer);
    writer.beginDocument();
    writer.endDocument();
    // Keeps the contents of this moment: QByteArray shares its data implicitly and detaches on
    // writing, so later output to the buffer does not change this copy.
    const QByteArray once = buffer.data();
    writer.endDocument();
    QCOMPARE(buffer.data(), once);
    QCOMPARE(writer.baseDirectory(), QDir(QLatin1String(baseDirectory)));
}

// Without beginDocument there is no XML declaration, no indentation and no line end, and the
// destructor has no document to close, so the buffer holds exactly the one element.
void TestPropertyXmlWriter::valueWithoutDocumentIsAFragment()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    {
        PropertyXmlWriter writer(QDir(QLatin1String(baseDirectory)), &buffer);
        writer.write(QStringLiteral("alone"));
    }
    QCOMPARE(buffer.data(), QByteArray("<string>alone</string>"));
}

void TestPropertyXmlWriter::charactersXmlCannotHoldAreReplaced_data()
{
    QTest::addColumn<WriterCalls>("calls");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("replaced");

    // Half of a surrogate pair alone is no character, and the bell is a control character that XML
    // 1.0 does not allow. The pair below is one code point above U+FFFF, which QString stores as
    // two units that belong together.
    const QString highSurrogate(QChar(0xD800));
    const QString lowSurrogate(QChar(0xDC00));
    const QString bell(QChar(0x07));
    const QString replacement(QChar(QChar::ReplacementCharacter));
    const QString pair = QString::fromUcs4(U"\U0001F600");

    // The functions capture with [=] because these local strings are gone by the time the test
    // calls them.
    QTest::newRow("lone high surrogate in a string") << WriterCalls([=](PropertyXmlWriter &w) {
        w.write(QStringLiteral("a") + highSurrogate);
        // Written after the replaced character to show that the writer carries on after the error.
        w.write(7);
    }) << QStringList {"<string>a" + replacement + "</string>", "<int>7</int>"}
                                                     << true;
    QTest::newRow("lone low surrogate in a key") << WriterCalls([=](PropertyXmlWriter &w) {
        w.writeKey(lowSurrogate);
        w.write(true);
    }) << QStringList {"<key>" + replacement + "</key>", "<true/>"}
                                                 << true;
    QTest::newRow("control character in an enum")
        << WriterCalls([=](PropertyXmlWriter &w) {
               // The type goes into an attribute and the value into text; the character has to be
               // replaced in both places.
               w.writeEnum(QStringLiteral("T") + bell, QStringLiteral("v") + bell);
               w.writeKey(QStringLiteral("next"));
           })
        << QStringList {"<enum type=\"T" + replacement + "\">v" + replacement + "</enum>",
                        "<key>next</key>"}
        << true;
    QTest::newRow("control character in a structure type")
        << WriterCalls([=](PropertyXmlWriter &w) {
               w.beginStruct(bell);
               w.endStruct();
           })
        << QStringList {"<struct type=\"" + replacement + "\"/>"} << true;
    // A tab is a control character that XML does allow, and a complete pair is one valid
    // character, so neither is replaced and no error is reported.
    QTest::newRow("surrogate pair and tab stay")
        << WriterCalls([=](PropertyXmlWriter &w) { w.write(pair + QStringLiteral("\t")); })
        << QStringList {"<string>" + pair + "\t</string>"} << false;
}

void TestPropertyXmlWriter::charactersXmlCannotHoldAreReplaced()
{
    QFETCH(WriterCalls, calls);
    QFETCH(QStringList, lines);
    QFETCH(bool, replaced);
    bool hadError = false;
    const QByteArray document = written(calls, &hadError);
    QCOMPARE(QString::fromUtf8(document), documentOf(lines));
    QVERIFY(isWellFormed(document));
    // Replacement keeps the document readable but loses data, so it has to be reported, and output
    // without a replacement must not report an error.
    QCOMPARE(hadError, replaced);
}

VELTRANE_TEST_GUILESS_MAIN(TestPropertyXmlWriter)
#include "tst_propertyxmlwriter.moc"
