/*
 * Checks how an error turns its message, file and line into plain text and into HTML, and what the
 * derived kinds store. A table of rows feeds one test, which builds an Error from each row and
 * compares both renderings and the stored parts. The other tests build their objects directly, and
 * the tests share no state.
 */
#include "error.h"
#include "testmain.h"

#include <memory>

class TestError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats_data();
    void formats();
    void derivedKindsStoreWhatTheyShould();
    void whatIsNotTheMessage();
    void outOfMemorySharesOneText();
};

void TestError::formats_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    // The null file drops 12 from both renderings, yet line() must still return 12.
    QTest::newRow("null file ignores the line")
        << "a\nb" << QString() << 12 << "a\nb" << "a<br>b";
    QTest::newRow("file and line")
        << "Bad value" << "a.xml" << 12 << "a.xml:12: Bad value"
        << "<a href='file://a.xml'>a.xml</a><br> Line 12: Bad value";
    QTest::newRow("line zero counts as none")
        << "M" << "a.xml" << 0 << "a.xml: M" << "<a href='file://a.xml'>a.xml</a><br> M";
    QTest::newRow("negative line counts as none")
        << "M" << "a.xml" << -1 << "a.xml: M" << "<a href='file://a.xml'>a.xml</a><br> M";
    // An empty string that is not null still counts as a location, so the text begins with ":5: ".
    QTest::newRow("empty file is present")
        << "M" << QString::fromLatin1("") << 5 << ":5: M" << "<a href='file://'></a><br> Line 5: M";
    QTest::newRow("two-line message")
        << "first\nsecond" << "/tmp/a.xml" << 3 << "/tmp/a.xml:3: first\nsecond"
        << "<a href='file:///tmp/a.xml'>/tmp/a.xml</a><br> Line 3: first<br>second";
    QTest::newRow("carriage return and line feed kept as text, shown as one break")
        << "a\r\nb" << QString() << -1 << "a\r\nb"
        << "a<br>b";
    // The plain text keeps the override character and all five marks. The HTML drops the override
    // from the visible name and caps the marks at three, while the link keeps the exact name so
    // that it still opens the file.
    QTest::newRow("outside text shown by its rules, the link to the real file")
        << "a" + QString(5, QChar(0x0301)) << "x\u202Egnp.exe" << 1
        << "x\u202Egnp.exe:1: a" + QString(5, QChar(0x0301))
        << "<a href='file://x\u202Egnp.exe'>xgnp.exe</a><br> Line 1: a" + QString(3, QChar(0x0301));
    // Filling a template with successive arg() calls could take the %3 of the name for a
    // placeholder.
    QTest::newRow("placeholders in the file stay put")
        << "M" << "a%3.xml" << 12 << "a%3.xml:12: M"
        << "<a href='file://a%3.xml'>a%3.xml</a><br> Line 12: M";
    QTest::newRow("placeholders in the message stay put")
        << "%1 %2" << "f%2" << -1 << "f%2: %1 %2" << "<a href='file://f%2'>f%2</a><br> %1 %2";
    QTest::newRow("html is escaped")
        << "<b>&x</b>" << "a'<i>.xml" << 2 << "a'<i>.xml:2: <b>&x</b>"
        << "<a href='file://a&#39;&lt;i&gt;.xml'>a&#39;&lt;i&gt;.xml</a><br> Line 2: "
           "&lt;b&gt;&amp;x&lt;/b&gt;";
}

void TestError::formats()
{
    QFETCH(QString, message);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, html);

    const Error error(message, file, line);
    QCOMPARE(error.toString(), text);
    QCOMPARE(error.toHtml(), html);
    QCOMPARE(error.message(), message);
    QCOMPARE(error.line(), line);
    QVERIFY(!error.isWarning());
}

void TestError::derivedKindsStoreWhatTheyShould()
{
    const std::unique_ptr<Error> errors[] = {
        std::make_unique<Warning>("w"),
        std::make_unique<ErrorTypeConflict>("t"),
        std::make_unique<ErrorDoesNotExist>("d"),
        std::make_unique<ErrorAlreadyExists>("a"),
    };
    for (const auto &error : errors) {
        // Without a file or line there is no location to print, so toString() equals the bare
        // message.
        QVERIFY(error->file().isNull());
        QCOMPARE(error->line(), -1);
        QCOMPARE(error->toString(), error->message());
    }
    QVERIFY(errors[0]->isWarning());
    QVERIFY(!errors[1]->isWarning());

    try {
        // Thrown as the derived kind and caught as the base: handlers for Error must see the text
        // too.
        throw ErrorDoesNotExist("missing");
    } catch (const Error &caught) {
        QCOMPARE(caught.toString(), QStringLiteral("missing"));
    }
}

void TestError::whatIsNotTheMessage()
{
    const Error error("the message", "f", 1);
    // what() keeps the text of the base class, so a handler that catches std::exception does not
    // get the message from it.
    QCOMPARE(QString::fromLatin1(error.what()), QString::fromLatin1(std::exception().what()));
}

void TestError::outOfMemorySharesOneText()
{
    const OutOfMemoryError first;
    const OutOfMemoryError second;
    QCOMPARE(first.toString(), QStringLiteral("Out of memory"));
    // Both objects must point at the same string data, not merely hold equal text.
    QVERIFY(first.message().isSharedWith(second.message()));
}

VELTRANE_TEST_GUILESS_MAIN(TestError)
#include "tst_error.moc"
