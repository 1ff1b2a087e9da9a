/*
 * Checks how parsePlist() turns a property list into nested QVariant values, and which Error it
 * throws when it cannot. Small builders wrap fragments of XML in a document, and the tests compare
 * the resulting hash, its value types or the error text. The argument's type chooses the source: a
 * QByteArray is the XML itself, a QString is the path of a file. Most tests therefore work in
 * memory, and only the last two touch the disk.
 */
#include "error.h"
#include "plistreader.h"
#include "testmain.h"

#include <QTemporaryDir>

namespace {

// The body goes in as it is, without escaping, directly inside the root dict. It has to be key and
// value pairs unless the test wants an error.
QByteArray plist(const QByteArray &dictBody)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictBody
        + "</dict></plist>";
}

// The value of key "a": arrays nested to the depth, the root dict being 0.
QByteArray nestedArrays(int depth)
{
    // The innermost array is empty: nestedArrays(2) holds one array, which holds an empty one.
    // nestingUpToTheLimitIsRead() counts on this.
    return plist("<key>a</key>" + QByteArray("<array>").repeated(depth)
                 + QByteArray("</array>").repeated(depth));
}

// Dicts nested to the depth, each holding the next under key "k".
QByteArray nestedDicts(int depth)
{
    // The closing "<dict/>" is the last level, so only depth - 1 dicts are opened around it. The
    // depth has to be at least 1.
    return plist("<key>a</key>" + QByteArray("<dict><key>k</key>").repeated(depth - 1) + "<dict/>"
                 + QByteArray("</dict>").repeated(depth - 1));
}

} // namespace

class TestPlistReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsNestedValues();
    void convertsScalars_data();
    void convertsScalars();
    void laterKeyWins();
    void commentFirstGivesEmptyContainer_data();
    void commentFirstGivesEmptyContainer();
    void failures_data();
    void failures();
    void nestingUpToTheLimitIsRead();
    void readsFile();
    void missingFileThrows();
};

void TestPlistReader::readsNestedValues()
{
    const QVariantHash hash
        = parsePlist(plist("<key>a</key><integer>5</integer>"
                           "<key>b</key><array><string>x</string><true/></array>"
                           "<key>c</key><dict><key>d</key><false/></dict>"));
    QCOMPARE(hash.size(), 3);
    // The type is checked apart from the value, because toInt() would also convert a string "5".
    QCOMPARE(hash.value("a").userType(), int(QMetaType::Int));
    QCOMPARE(hash.value("a").toInt(), 5);
    QCOMPARE(hash.value("b").toList(), (QVariantList {QStringLiteral("x"), true}));
    QCOMPARE(hash.value("b").toList().at(1).userType(), int(QMetaType::Bool));
    QCOMPARE(hash.value("c").userType(), int(QMetaType::QVariantHash));
    QCOMPARE(hash.value("c").toHash(), (QVariantHash {{"d", false}}));
}

void TestPlistReader::convertsScalars_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("string") << QByteArray("<string>a &amp; b</string>") << QVariant("a & b");
    QTest::newRow("string with cdata")
        << QByteArray("<string>a<![CDATA[<b>]]></string>") << QVariant("a<b>");
    // An element without content still gives a string, not an invalid QVariant.
    QTest::newRow("empty string") << QByteArray("<string/>") << QVariant(QString());
    // The base64 text comes back as a string; decoding it is left to the caller.
    QTest::newRow("data stays encoded") << QByteArray("<data>AAEC</data>") << QVariant("AAEC");
    QTest::newRow("integer") << QByteArray("<integer>-42</integer>") << QVariant(-42);
    // One more than the largest 32-bit int. A number that does not fit gives 0 of type int,
    // without wrapping around and without an error.
    QTest::newRow("integer above 32 bits")
        << QByteArray("<integer>2147483648</integer>") << QVariant(0);
    // The whole content has to be a number; the leading 12 is not taken on its own.
    QTest::newRow("integer with trailing text")
        << QByteArray("<integer>12abc</integer>") << QVariant(0);
    QTest::newRow("real") << QByteArray("<real>1.5</real>") << QVariant(1.5);
    // The decimal sign is a point whatever the locale writes, and a real that cannot be read gives
    // 0.0 without an error.
    QTest::newRow("real with comma") << QByteArray("<real>1,5</real>") << QVariant(0.0);
    QTest::newRow("true ignores content") << QByteArray("<true>no</true>") << QVariant(true);
    QTest::newRow("false") << QByteArray("<false/>") << QVariant(false);
}

void TestPlistReader::convertsScalars()
{
    QFETCH(QByteArray, element);
    QFETCH(QVariant, value);

    const QVariant read = parsePlist(plist("<key>k</key>" + element)).value("k");
    // QVariant compares numbers across types, so an int 0 would equal a double 0.0. Checking the
    // type first keeps the failed integer and failed real rows apart.
    QCOMPARE(read.userType(), value.userType());
    QCOMPARE(read, value);
}

void TestPlistReader::laterKeyWins()
{
    // A repeated key is no error: the second value replaces the first, and the hash keeps one
    // entry.
    const QVariantHash hash
        = parsePlist(plist("<key>k</key><string>1</string><key>k</key><string>2</string>"));
    QCOMPARE(hash, (QVariantHash {{"k", "2"}}));
}

void TestPlistReader::commentFirstGivesEmptyContainer_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QVariantHash>("expected");

    // A comment as the first child ends the reading of its container, so the elements after it are
    // not in the result. For the array the key itself stays, with an empty list.
    QTest::newRow("dict") << plist("<!-- c --><key>k</key><string>v</string>") << QVariantHash();
    QTest::newRow("array") << plist("<key>k</key><array><!-- c --><string>v</string></array>")
                           << QVariantHash {{"k", QVariantList()}};
}

void TestPlistReader::commentFirstGivesEmptyContainer()
{
    QFETCH(QByteArray, xml);
    QFETCH(QVariantHash, expected);

    QCOMPARE(parsePlist(xml), expected);
}

void TestPlistReader::failures_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");

    QTest::newRow("root not plist") << QByteArray("<dict><key>a</key><true/></dict>")
                                    << "No <plist> element found at the top-level of the XML file!";
    // The name in the message is empty, not "array": what is reported is the dict that was not
    // found.
    QTest::newRow("plist without dict")
        << QByteArray("<plist><array/></plist>") << "Unknown element type <>";
    QTest::newRow("unknown element")
        << plist("<key>a</key><float>1</float>") << "Unknown element type <float>";
    QTest::newRow("key missing") << plist("<string>a</string><string>b</string>")
                                 << "<key> missing in <dict>";
    // The key b has no element after it, so again the message names an empty element.
    QTest::newRow("key last in dict")
        << plist("<key>a</key><true/><key>b</key>") << "Unknown element type <>";
    QTest::newRow("date") << plist("<key>a</key><date>2020-01-01T00:00:00Z</date>")
                          << "<date> not yet supported";
    // The error has to come out through the array and the dict around it, although a valid string
    // was read before it.
    QTest::newRow("date inside array")
        << plist("<key>a</key><array><string>x</string><date/></array>")
        << "<date> not yet supported";
    const QString tooDeep = QStringLiteral("The property list is nested too deeply");
    // The limit is 256 levels below the root dict, so 257 is the first depth refused.
    // nestingUpToTheLimitIsRead() covers the other side of this boundary.
    QTest::newRow("arrays one past the limit") << nestedArrays(257) << tooDeep;
    QTest::newRow("dicts one past the limit") << nestedDicts(257) << tooDeep;
    // About 140 KB, once enough to overflow the stack.
    QTest::newRow("20000 arrays") << nestedArrays(20000) << tooDeep;
    // Once past what Qt's DOM builder holds on the stack.
    QTest::newRow("50000 arrays") << nestedArrays(50000) << tooDeep;
    // The attributes need different names, a0 to a99999, because XML forbids repeating one in a
    // tag. A repeated name would make the document malformed, and the row would no longer test the
    // limit on their number.
    QByteArray attributes;
    for (int index = 0; index < 100000; ++index)
        attributes += " a" + QByteArray::number(index) + "='1'";
    QTest::newRow("a tag with 100000 attributes")
        << plist("<key>a</key><string" + attributes + "/>")
        << "a tag with more than 64 attributes";
}

void TestPlistReader::nestingUpToTheLimitIsRead()
{
    QVariant value = parsePlist(nestedArrays(256)).value("a");
    int depth = 0;
    // Goes down one list at a time and stops at the empty one. Of 256 nested arrays 255 hold
    // another, so 255 steps prove that no level was lost.
    for (; value.userType() == QMetaType::QVariantList && !value.toList().isEmpty(); ++depth)
        value = value.toList().first();
    QCOMPARE(depth, 255);
    QCOMPARE(parsePlist(nestedDicts(256)).size(), 1);
}

void TestPlistReader::failures()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);

    try {
        parsePlist(xml);
        // Reached only if parsePlist() returns; QFAIL then leaves the function, so a missing error
        // cannot pass.
        QFAIL("no error thrown");
    } catch (const Error &error) {
        QCOMPARE(error.toString(), message);
        // These errors carry no position: the file is null and the line is -1, so the message
        // alone has to describe the fault.
        QVERIFY(error.file().isNull());
        QCOMPARE(error.line(), -1);
    }
}

void TestPlistReader::readsFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("a.plist");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(plist("<key>name</key><string>grün</string>"));
    // Closing writes out what QFile still buffers. Without it parsePlist(), which opens the path
    // itself, could find the file empty.
    file.close();

    QCOMPARE(parsePlist(path), (QVariantHash {{"name", QStringLiteral("grün")}}));
}

void TestPlistReader::missingFileThrows()
{
    QTemporaryDir dir;
    QVERIFY_EXCEPTION_THROWN(parsePlist(dir.filePath("missing.plist")), Error);
    // XML that ends before its elements are closed throws the same type as a missing file, so one
    // handler for Error covers both.
    QVERIFY_EXCEPTION_THROWN(parsePlist(QByteArray("<plist><dict>")), Error);
}

VELTRANE_TEST_GUILESS_MAIN(TestPlistReader)
#include "tst_plistreader.moc"
