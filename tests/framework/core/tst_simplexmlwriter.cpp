/*
 * Tests SimpleXmlWriter by letting it write into a byte array and examining the result. Where the
 * exact layout matters, the bytes are compared with the expected text; elsewhere the output is
 * parsed back with Qt's own XML readers and the tree is inspected. A writer completes its document
 * on close() or on destruction, so the tests keep it in an inner block and look at the bytes after
 * that block. The static functions that clean up names and comments have tables of their own, and
 * the hostile input test uses them in turn to work out what it expects.
 */
#include "glogserver.h"
#include "simplexmlwriter.h"
#include "testmain.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

const char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The parse error of either of Qt's readers, empty when both accept the text.
QString parseError(const QByteArray &xml)
{
    // Namespace processing is on by default, so a name like "a:b" with an undeclared prefix counts
    // as an error. The loop also ends on broken input, because atEnd() becomes true after an
    // error.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return QStringLiteral("stream reader: ") + reader.errorString();
    QDomDocument document;
    QString message;
    if (!document.setContent(xml, true, &message))
        return QStringLiteral("dom: ") + message;
    return QString();
}

// Ignores whether parsing worked: broken text gives a null element or an incomplete tree, so tests
// with doubtful input call parseError() first. DOM nodes are counted handles, so the root stays
// usable after the local document is gone.
QDomElement parsedRoot(const QByteArray &xml)
{
    QDomDocument document;
    document.setContent(xml);
    return document.documentElement();
}

// Looks at direct children only and keeps document order; comments deeper in the tree are not
// collected.
QStringList comments(const QDomElement &element)
{
    QStringList texts;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isComment())
            texts.append(node.toComment().data());
    }
    return texts;
}

} // namespace

class TestSimpleXmlWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyDocumentKeepsRootAttributes();
    void closeFinishesOnce();
    void writesNestedElementsWithTabs();
    void addElementByType_data();
    void addElementByType();
    void onlyUnknownTypesAreLogged();
    void mapsWriteKeysInOrder();
    void textElementsFromHash();
    void repeatedAttributeKeepsFirstValue();
    void hostileInputStaysWellFormed_data();
    void hostileInputStaysWellFormed();
    void encodedName_data();
    void encodedName();
    void commentText_data();
    void commentText();
};

void TestSimpleXmlWriter::emptyDocumentKeepsRootAttributes()
{
    QByteArray xml;
    {
        SimpleXmlWriter writer(&xml, "feedback", {{"version", "2"}, {"lang", "en"}});
    }
    // Attributes appear in the order given, and a root without content is written as a single
    // empty tag.
    QCOMPARE(xml, QByteArray(declaration) + "<feedback version=\"2\" lang=\"en\"/>\n");
}

void TestSimpleXmlWriter::closeFinishesOnce()
{
    QByteArray xml;
    {
        SimpleXmlWriter writer(&xml, "root");
        // Left open on purpose: close() has to end this element as well as the root.
        writer.startElement("open");
        writer.close();
        const QByteArray closed = xml;
        // A second close() must add nothing. The destructor then runs on the closed writer, and
        // the comparison after the block shows that it adds nothing either.
        writer.close();
        QCOMPARE(xml, closed);
    }
    QCOMPARE(xml, QByteArray(declaration) + "<root>\n\t<open/>\n</root>\n");
}

void TestSimpleXmlWriter::writesNestedElementsWithTabs()
{
    QByteArray xml;
    {
        SimpleXmlWriter writer(&xml, "root");
        writer.startElement("section", {{"id", "a&b"}});
        // An element holding text stays on one line, since added line breaks would become part of
        // the text. Only elements with child elements are spread over indented lines.
        writer.textElement("item", "x < y", {{"q", "\"quoted\""}});
        writer.endElement();
    }
    QCOMPARE(xml,
             QByteArray(declaration)
                 + "<root>\n\t<section id=\"a&amp;b\">\n"
                   "\t\t<item q=\"&quot;quoted&quot;\">x &lt; y</item>\n"
                   "\t</section>\n</root>\n");
}

void TestSimpleXmlWriter::addElementByType_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("comments");

    // A value of an unsupported type leaves the element without text and adds two comments, this
    // one first and then the value as a string.
    const QStringList unknown {"unknown value type"};
    QTest::newRow("true") << QVariant(true) << "true" << QStringList();
    QTest::newRow("false") << QVariant(false) << "false" << QStringList();
    QTest::newRow("int") << QVariant(-17) << "-17" << QStringList();
    QTest::newRow("string") << QVariant("a b") << "a b" << QStringList();
    // Gives an empty element with no comment, which sets it apart from an invalid value in the
    // next row.
    QTest::newRow("empty string") << QVariant(QString()) << QString() << QStringList();
    QTest::newRow("invalid") << QVariant() << QString() << QStringList {"invalid data"};
    QTest::newRow("double") << QVariant(1.5) << QString() << (unknown + QStringList {"1.5"});
    // Too large for a 32-bit int, so the variant holds a long long. That type is not treated like
    // int: the number ends up in a comment.
    QTest::newRow("long long") << QVariant(Q_INT64_C(5000000000)) << QString()
                               << (unknown + QStringList {"5000000000"});
    // A list of numbers has no string form, so the second comment is there but empty.
    QTest::newRow("list without text")
        << QVariant(QVariantList {1, 2}) << QString() << (unknown + QStringList {QString()});
}

void TestSimpleXmlWriter::addElementByType()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QStringList, comments);

    QByteArray xml;
    {
        SimpleXmlWriter writer(&xml, "root");
        writer.addElement("value", value);
    }
    QCOMPARE(parseError(xml), QString());
    const QDomElement element = parsedRoot(xml).firstChildElement("value");
    QVERIFY(!element.isNull());
    QCOMPARE(element.text(), text);
    // The fetched column hides the helper of the same name; the leading colons reach the function.
    QCOMPARE(::comments(element), comments);
}

void TestSimpleXmlWriter::onlyUnknownTypesAreLogged()
{
    QTemporaryDir dir;
    const QString logFile = dir.filePath("log.txt");
    // The log server is a single shared object, so the redirection affects the whole process until
    // it is undone below. It is undone before the checks, because a failed check returns from the
    // function at once.
    GLogServer::instance()->setLogFile(logFile);
    {
        QByteArray xml;
        SimpleXmlWriter writer(&xml, "root");
        writer.addElement("none", QVariant());
        writer.addElement("n", 2);
        writer.addElement("d", 1.5);
    }
    GLogServer::instance()->setLogFile(QString());

    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Splitting at line ends leaves an empty piece after the final one, so 2 pieces mean one
    // logged line. Of the three values only the double is reported; the invalid value and the int
    // are not.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith("WARN"), lines.first().constData());
    QVERIFY2(lines.first().contains("| SimpleXmlWriter::addElement "), lines.first().constData());
    QVERIFY2(
        lines.first().endsWith("| can't serialize value for key \"d\"  =  QVariant(double, 1.5) "),
        lines.first().constData());
}

void TestSimpleXmlWriter::mapsWriteKeysInOrder()
{
    QByteArray xml;
    {
        SimpleXmlWriter writer(&xml, "root");
        // A QVariantMap sorts by key, so "a" is written before "b" although it was inserted later.
        // An inner map becomes nested elements, and an empty one an empty tag.
        writer.addElement(
            "m", QVariantMap {{"b", 2}, {"a", QVariantMap {{"c", true}}}, {"e", QVariantMap()}});
    }
    QCOMPARE(xml,
             QByteArray(declaration)
                 + "<root>\n\t<m>\n\t\t<a>\n\t\t\t<c>true</c>\n\t\t</a>\n"
                   "\t\t<b>2</b>\n\t\t<e/>\n\t</m>\n</root>\n");
}

void TestSimpleXmlWriter::textElementsFromHash()
{
    QByteArray xml;
    {
        SimpleXmlWriter writer(&xml, "root");
        writer.addTextElements({{"a", "1"}, {"b", "2"}});
    }
    // The children are looked up by name and not compared as text, so the test holds for either
    // order of the two elements.
    const QDomElement root = parsedRoot(xml);
    QCOMPARE(root.childNodes().size(), 2);
    QCOMPARE(root.firstChildElement("a").text(), QStringLiteral("1"));
    QCOMPARE(root.firstChildElement("b").text(), QStringLiteral("2"));
}

void TestSimpleXmlWriter::repeatedAttributeKeepsFirstValue()
{
    QByteArray xml;
    {
        // XML forbids repeating an attribute in one tag, so the writer has to drop the second
        // value for parseError() to stay empty.
        SimpleXmlWriter writer(&xml, "root", {{"a", "1"}, {"a", "2"}});
        // Still adds to the root, whose start tag is open until the first child is written. "a" is
        // already taken and keeps "1", while "b" is new.
        writer.writeAttributes({{"a", "3"}, {"b", "4"}});
        // Names already used count per element: the child may have an "a" of its own.
        writer.startElement("child", {{"a", "5"}});
    }
    QCOMPARE(parseError(xml), QString());
    const QDomElement root = parsedRoot(xml);
    QCOMPARE(root.attribute("a"), QStringLiteral("1"));
    QCOMPARE(root.attribute("b"), QStringLiteral("4"));
    QCOMPARE(root.firstChildElement("child").attribute("a"), QStringLiteral("5"));
}

// Each row gives one name and one value, which the test puts in every place the writer accepts
// them: tags, attributes, text and map keys.
void TestSimpleXmlWriter::hostileInputStaysWellFormed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");

    const QString bad = QStringLiteral("a --> <evil/> ]]> &amp; \" ' </root>");
    QTest::newRow("comment break-out") << "k" << QVariant(bad.toUtf8());
    QTest::newRow("comment of dashes") << "k" << QVariant(QByteArray("---"));
    QTest::newRow("comment ending in dash") << "k" << QVariant(1.0 - 2.0);
    QTest::newRow("markup in text") << "k" << QVariant(bad);
    // The blank before "b" is needed: a hex escape takes as many hex digits as follow, and "b" is
    // one, so without it the last two characters would merge.
    QTest::newRow("control characters") << "k" << QVariant(QString::fromUtf8("a\x01\x0b\x1f b"));
    // Half of a surrogate pair is not a character and has no valid UTF-8 form, so it can't be
    // written as it is.
    QTest::newRow("lone surrogate") << "k" << QVariant(QString(QChar(0xD800)) + "x");
    // XML 1.0 excludes these two code points, even in escaped form.
    QTest::newRow("non-characters") << "k" << QVariant(QString(QChar(0xFFFE)) + QChar(0xFFFF));
    QTest::newRow("markup as key") << "<evil/>" << QVariant("v");
    QTest::newRow("empty key") << "" << QVariant("v");
    QTest::newRow("key with blank") << "a b" << QVariant("v");
    QTest::newRow("key with digit first") << "1st" << QVariant("v");
    QTest::newRow("key with prefix") << "a:b" << QVariant("v");
    QTest::newRow("key with control character") << "a\x01" << QVariant("v");
    QTest::newRow("key with dash first") << "-a" << QVariant("v");
    QTest::newRow("key with letters beyond ascii")
        << QString::fromUcs4(U"größe名前\u037F\u00B7\U0001F600") << QVariant("v");
    QTest::newRow("key with lone surrogate") << QString(QChar(0xDC00)) << QVariant("v");
    QTest::newRow("hostile key in map")
        << "m" << QVariant(QVariantMap {{"x y", 1}, {"</m>", bad}, {"", QVariant()}});
}

void TestSimpleXmlWriter::hostileInputStaysWellFormed()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    QByteArray xml;
    {
        SimpleXmlWriter writer(&xml, name, {{name, value.toString()}});
        writer.startElement(name, {{name, name}});
        writer.textElement(name, value.toString(), {{name, value.toString()}});
        writer.endElement();
        writer.addElement(name, value);
        writer.addElements({{name, value}});
        writer.addTextElements({{name, value.toString()}});
    }
    QCOMPARE(parseError(xml), QString());

    const QDomElement root = parsedRoot(xml);
    QCOMPARE(root.tagName(), SimpleXmlWriter::encodedName(name));
    // One child comes from startElement() and one from each of the three add calls. A broken name
    // or value that opened or closed an extra tag would change this number.
    QCOMPARE(root.childNodes().size(), 4);
    const QDomElement text = root.firstChildElement().firstChildElement();
    // Compared with xmlText() and not with the raw value, because some rows hold characters that
    // XML can't carry and that can't come back unchanged.
    QCOMPARE(text.text(), SimpleXmlWriter::xmlText(value.toString()));
    QCOMPARE(text.attribute(SimpleXmlWriter::encodedName(name)),
             SimpleXmlWriter::xmlText(value.toString()));
}

void TestSimpleXmlWriter::encodedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("plain") << "osVersion"
                           << "osVersion";
    QTest::newRow("inner dash, dot and digit") << "a-b.c1"
                                               << "a-b.c1";
    // A character that isn't allowed becomes its code point in upper-case hex, padded to four
    // digits, between "_x" and "_": "ö" is U+00F6 and gives "_x00F6_".
    QTest::newRow("non-ascii letters")
        << QString::fromUtf8("größe名") << "gr_x00F6__x00DF_e_x540D_";
    // An element needs a name, so an empty one turns into a lone underscore.
    QTest::newRow("empty") << ""
                           << "_";
    QTest::newRow("blank") << "a b"
                           << "a_x0020_b";
    // A digit is encoded only in first place, where XML doesn't allow it; the "1" in "a-b.c1"
    // above stays.
    QTest::newRow("digit first") << "1a"
                                 << "_x0031_a";
    QTest::newRow("colon") << "a:b"
                           << "a_x003A_b";
    QTest::newRow("markup") << "<e/>"
                            << "_x003C_e_x002F__x003E_";
    // Text that already looks like an encoded character gets its underscore encoded. Otherwise the
    // name "_x0020_" and a single blank would both end up as "_x0020_".
    QTest::newRow("underscore before x") << "_x0020_"
                                         << "_x005F_x0020_";
    QTest::newRow("underscore elsewhere") << "_a_b"
                                          << "_a_b";
    // The emoji takes two code units in a QString but is encoded once, as its full code point with
    // five digits.
    QTest::newRow("emoji") << QString::fromUcs4(U"a\U0001F600") << "a_x1F600_";
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "_xD800_";
}

void TestSimpleXmlWriter::encodedName()
{
    QFETCH(QString, name);
    QFETCH(QString, encoded);

    QCOMPARE(SimpleXmlWriter::encodedName(name), encoded);
}

void TestSimpleXmlWriter::commentText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("comment");

    QTest::newRow("plain") << "unknown value type"
                           << "unknown value type";
    // XML doesn't allow two dashes in a row inside a comment, so a blank goes between them and
    // "-->" can no longer end the comment early.
    QTest::newRow("double dash") << "a --> b"
                                 << "a - -> b";
    // A dash gets a blank behind it when another dash or the end of the text follows. That applies
    // to all four here, so four blanks are added.
    QTest::newRow("run of dashes") << "----"
                                   << "- - - - ";
    QTest::newRow("final dash") << "-1"
                                << "-1";
    // Without the blank, the dash would run into the closing mark and give "--->", which is not
    // well formed.
    QTest::newRow("ends in dash") << "a-"
                                  << "a- ";
    // XML has no way to write this control character, so U+FFFD, the replacement character, takes
    // its place.
    QTest::newRow("control character") << "a\x02" << QString("a") + QChar(0xFFFD);
}

void TestSimpleXmlWriter::commentText()
{
    QFETCH(QString, text);
    QFETCH(QString, comment);

    QCOMPARE(SimpleXmlWriter::commentText(text), comment);
}

VELTRANE_TEST_GUILESS_MAIN(TestSimpleXmlWriter)
#include "tst_simplexmlwriter.moc"
