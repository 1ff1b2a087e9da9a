/*
 * Checks what log statements and Qt messages put into the log, through the process-wide server.
 * initTestCase() names a log file in the environment and creates the server; a test then inserts
 * values into a GLogStream or calls the message handler, and takeLog() returns what was added to
 * the file since the last call, which takeTexts() reduces to message texts. A record is written
 * when the last copy of its stream goes, so a test has to let go of the stream before it reads.
 * init() resets the shared server's level mask, but channel entries stay.
 */
#include "glogformatters.h"
#include "glogserver.h"
#include "glogstream.h"
#include "testlocales.h"
#include "testmain.h"

#include <QBitArray>
#include <QDateTime>
#include <QEasingCurve>
#include <QEvent>
#include <QLine>
#include <QLocale>
#include <QPolygonF>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QVector2D>
#include <QVector3D>

#include <clocale>
#include <functional>
#include <string>

using Statement = std::function<void(GLogStream)>;
// Lets a test data column hold a callable. It takes its stream by value, so the copy is gone when
// the call returns and cannot hold back the record.
Q_DECLARE_METATYPE(Statement)

namespace {

const char ignoredLibpngWarning[] = "libpng warning: iCCP: known incorrect sRGB profile";

const char *touch(bool &touched)
{
    touched = true;
    return "touched";
}

} // namespace

// Reads what the process-wide server writes to the file that BRV_LOG_FILE
// names; the variable is set before anything creates the server.
class TestLogStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void insertions_data();
    void insertions();
    void formatters_data();
    void formatters();
    void numbersIgnoreACommaLocale_data();
    void numbersIgnoreACommaLocale();
    void eventNamesAreQtEnumerators();
    void variants_data();
    void variants();
    void hashEntriesAreSeparatedByCommas();
    void printListUsesTheName();
    void writtenOnceAfterLastCopy();
    void assignmentWritesTheReplacedRecord();
    void disabledStatementCostsOneTest();
    void channelFilterSilencesStatement();
    void macrosWriteTheirLevel();
    void qtMessages_data();
    void qtMessages();
    void qtMessagesFollowChannelFilters();
    void qtWarningsAreRouted();

private:
    // Lines written since the last call, the time column masked.
    QString takeLog();
    // The message texts of those lines.
    QStringList takeTexts();

    QTemporaryDir m_dir;
    QString m_fileName;
    // Counts bytes, not characters, since it is a position in the file: an "ü" in the log moves it
    // by two.
    qint64 m_read = 0;
    // Set while a test has replaced Qt's handler; cleanup() restores it when a failed check left
    // the test early.
    QtMessageHandler m_previousHandler = nullptr;
};

// Reopens the file on each call and moves m_read past what it read, so a second call in a row
// gives an empty string. A file that cannot be opened leaves the position alone.
QString TestLogStream::takeLog()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_read))
        return QString();
    const QByteArray bytes = file.readAll();
    m_read += bytes.size();
    static const QRegularExpression time(QStringLiteral("^(\\w*) \\| [ \\d]{2}\\d\\.\\d{3} "),
                                         QRegularExpression::MultilineOption);
    return QString::fromUtf8(bytes).replace(time, QStringLiteral("\\1 | <time> "));
}

QStringList TestLogStream::takeTexts()
{
    // Works on masked lines with a channel column of 32 characters, and on first lines: a
    // continuation line has a plus sign there and keeps its prefix.
    static const QRegularExpression prefix(QStringLiteral("^\\w* \\| <time> \\| .{32} \\| "));
    QStringList texts;
    // Drops the empty part after the final newline. A record with empty text still counts, as its
    // line holds the prefix.
    const QStringList lines = takeLog().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : lines)
        texts << line.remove(prefix);
    return texts;
}

void TestLogStream::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fileName = m_dir.filePath(QStringLiteral("log.txt"));
    // Done before instance() is called, since the server opens the named file as it is created;
    // the exists check below relies on that.
    qputenv("BRV_LOG_FILE", QFile::encodeName(m_fileName));
    GLogServer *server = GLogServer::instance();
    QVERIFY(server);
    server->ignoreMessage(QString::fromLatin1(ignoredLibpngWarning));
    QVERIFY(QFile::exists(m_fileName));
}

void TestLogStream::init()
{
    GLogServer::instance()->setLevelMask(0x7fffffff);
    takeLog();
}

void TestLogStream::cleanup()
{
    if (m_previousHandler) {
        qInstallMessageHandler(m_previousHandler);
        m_previousHandler = nullptr;
    }
    GLogServer::instance()->setLevelMask(0x7fffffff);
}

void TestLogStream::insertions_data()
{
    QTest::addColumn<Statement>("statement");
    QTest::addColumn<QString>("text");

    // A stream without insertions still writes a record, with empty text.
    QTest::newRow("nothing inserted") << Statement([](GLogStream) {}) << "";
    // Each insertion adds one blank after it, on top of those in the strings: "property " and the
    // added blank give two, as do "name" with its blank and " failed.".
    QTest::newRow("character strings unquoted, blank after each") << Statement([](GLogStream s) {
        s << "connection to property "
          << "name"
          << " failed.";
    }) << "connection to property  name  failed. ";
    QTest::newRow("character string as utf-8")
        << Statement([](GLogStream s) { s << "Grüße"; }) << "Grüße ";
    QTest::newRow("QString quoted, nothing escaped")
        << Statement([](GLogStream s) { s << QStringLiteral("say \"hi\"\\n"); })
        << "\"say \"hi\"\\n\" ";
    QTest::newRow("QByteArray quoted")
        << Statement([](GLogStream s) { s << QByteArray("bytes ü"); }) << "\"bytes ü\" ";
    QTest::newRow("integers") << Statement([](GLogStream s) {
        s << -5 << 4000000000u << qlonglong(-1) << qulonglong(7);
    }) << "-5 4000000000 -1 7 ";
    QTest::newRow("character") << Statement([](GLogStream s) { s << 'x' << 'y'; }) << "x y ";
    // Six significant digits: 1234567 becomes 1.23457e+06, and 1e-7 gets a two-digit exponent, as
    // with the %g format.
    QTest::newRow("reals in smart notation, six digits")
        << Statement([](GLogStream s) { s << 0.1 << 1e-7 << 1234567.0 << 2.5f << 100.0; })
        << "0.1 1e-07 1.23457e+06 2.5 100 ";
    QTest::newRow("mixed") << Statement([](GLogStream s) {
        s << "count" << 3 << QStringLiteral("x");
    }) << "count 3 \"x\" ";
}

void TestLogStream::insertions()
{
    QFETCH(Statement, statement);
    QFETCH(QString, text);

    // The temporary lives to the end of this statement, longer than the function's own copy, so
    // the record is in the file before the next line reads it.
    statement(GLogStream(GLogServer::Warning, "Insertions"));
    QCOMPARE(takeTexts(), QStringList {text});
}

void TestLogStream::formatters_data()
{
    QTest::addColumn<Statement>("statement");
    QTest::addColumn<QString>("text");

    QTest::newRow("QSize") << Statement([](GLogStream s) { s << QSize(3, 4); }) << "QSize(3, 4) ";
    QTest::newRow("QSizeF") << Statement([](GLogStream s) { s << QSizeF(1.5, 2); })
                            << "QSizeF(1.5, 2) ";
    QTest::newRow("QPoint") << Statement([](GLogStream s) { s << QPoint(-1, 2); })
                            << "QPoint(-1, 2) ";
    QTest::newRow("QPointF") << Statement([](GLogStream s) { s << QPointF(0.5, 1e10); })
                             << "QPointF(0.5, 1e+10) ";
    QTest::newRow("QRect") << Statement([](GLogStream s) { s << QRect(1, 2, 3, 4); })
                           << "QRect(1, 2, 3, 4) ";
    // QRect takes inclusive corners: the width is 2 - 5 + 1 = -2 and the height 3 - 5 + 1 = -1,
    // printed without normalising.
    QTest::newRow("QRect as it reports its size")
        << Statement([](GLogStream s) { s << QRect(QPoint(5, 5), QPoint(2, 3)); })
        << "QRect(5, 5, -2, -1) ";
    QTest::newRow("QRectF") << Statement([](GLogStream s) { s << QRectF(0.5, 1, 2, 3.25); })
                            << "QRectF(0.5, 1, 2, 3.25) ";
    // The nested QPoint leaves auto-space on, so the pieces after it get a blank each: the
    // separator " - " turns into two blanks, dash, two blanks, and the closing parenthesis has a
    // blank before it and two after.
    QTest::newRow("QLine") << Statement([](GLogStream s) { s << QLine(1, 2, 3, 4); })
                           << "QLine(QPoint(1, 2)  -  QPoint(3, 4) )  ";
    QTest::newRow("QLineF") << Statement([](GLogStream s) { s << QLineF(1, 2, 3, 4); })
                            << "QLineF(QPointF(1, 2)  -  QPointF(3, 4) )  ";
    QTest::newRow("QDate") << Statement([](GLogStream s) { s << QDate(2024, 2, 9); })
                           << "QDate(\"2024-02-09\") ";
    QTest::newRow("invalid QDate")
        << Statement([](GLogStream s) { s << QDate(); }) << "QDate(\"\") ";
    QTest::newRow("QTime") << Statement([](GLogStream s) { s << QTime(7, 5, 9, 500); })
                           << "QTime(\"07:05:09\") ";
    QTest::newRow("QDateTime") << Statement([](GLogStream s) {
        s << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 1));
    }) << "QDateTime(\"2024-02-29 23:59:01\") ";
    QTest::newRow("QUrl") << Statement([](GLogStream s) {
        s << QUrl(QStringLiteral("file:///tmp/a b.png"));
    }) << "QUrl(\"file:///tmp/a b.png\") ";
    QTest::newRow("QVector2D") << Statement([](GLogStream s) { s << QVector2D(1.5f, -2); })
                               << "QVector2D(1.5, -2) ";
    QTest::newRow("QVector3D") << Statement([](GLogStream s) { s << QVector3D(1, 2, 0.25f); })
                               << "QVector3D(1, 2, 0.25) ";
    // Eight significant digits here, against six for plain reals: 1.23456789 gives 1.2345679.
    QTest::newRow("QPolygonF with eight digits") << Statement([](GLogStream s) {
        s << QPolygonF({QPointF(0, -0.5), QPointF(1.23456789, 1e9), QPointF(3, 4)});
    }) << "[ (0,-0.5) (1.2345679,1e+09) (3,4) ] ";
    QTest::newRow("empty QPolygonF")
        << Statement([](GLogStream s) { s << QPolygonF(); }) << "[  ] ";
    QTest::newRow("QPolygon") << Statement([](GLogStream s) {
        s << QPolygon(QVector<QPoint> {QPoint(1, 2), QPoint(-3, 4)});
    }) << "[ (1,2) (-3,4) ] ";
    QTest::newRow("QEvent") << Statement([](GLogStream s) { s << QEvent(QEvent::Timer); })
                            << "QEvent(\"Timer\") ";
    QTest::newRow("last named QEvent")
        << Statement([](GLogStream s) { s << QEvent(QEvent::Type(214)); })
        << "QEvent(\"ApplicationStateChange\") ";
    // 1000 is QEvent::User, the start of the range for custom events, which has no name in the
    // log.
    QTest::newRow("user QEvent") << Statement([](GLogStream s) { s << QEvent(QEvent::Type(1000)); })
                                 << "QEvent(\"UNKNOWN\") ";
    QTest::newRow("values around a formatter")
        << Statement([](GLogStream s) { s << "size" << QSize(3, 4) << "done" << 1; })
        << "size QSize(3, 4) done 1 ";
    // The formatter does not restore the setting it found: "a" is written without a blank, "b"
    // after the point with one.
    QTest::newRow("formatter turns auto-space back on") << Statement([](GLogStream s) {
        s.setAutoSpace(false);
        s << "a" << QPoint(1, 2) << "b";
    }) << "aQPoint(1, 2) b ";
}

void TestLogStream::formatters()
{
    QFETCH(Statement, statement);
    QFETCH(QString, text);

    statement(GLogStream(GLogServer::Warning, "Formatters"));
    QCOMPARE(takeTexts(), QStringList {text});
}

void TestLogStream::numbersIgnoreACommaLocale_data()
{
    QTest::addColumn<Statement>("statement");
    QTest::addColumn<QString>("text");

    QTest::newRow("double") << Statement([](GLogStream s) { s << 0.25; }) << "0.25 ";
    QTest::newRow("float") << Statement([](GLogStream s) { s << 1.5e-7f; }) << "1.5e-07 ";
    QTest::newRow("variant") << Statement([](GLogStream s) { s << QVariant(2.5); })
                             << "QVariant(double, 2.5) ";
    QTest::newRow("point") << Statement([](GLogStream s) { s << QPointF(1.5, -0.5); })
                           << "QPointF(1.5, -0.5) ";
    QTest::newRow("polygon")
        << Statement([](GLogStream s) { s << QPolygonF(QVector<QPointF> {{0.5, 1}, {2, 3.25}}); })
        << "[ (0.5,1) (2,3.25) ] ";
}

// The program runs under the user's LC_NUMERIC; a comma locale must not
// reach the log's numbers.
void TestLogStream::numbersIgnoreACommaLocale()
{
    QFETCH(Statement, statement);
    QFETCH(QString, text);

    // Static, so the locale is built once for the rows and its files last until the program ends.
    static TestLocales locales;
    static const bool built = locales.build(QStringLiteral("de_DE.UTF-8"));
    if (!built)
        QSKIP("localedef cannot build de_DE.UTF-8 (the locales package is missing?); "
              "scripts/install-deps installs it");
    // glibc looks up locales in LOCPATH, so it has to be set before setlocale() is called.
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    // setlocale() returns a pointer to storage that the next call may overwrite, hence the copy.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    QVERIFY(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    // Taken while the comma locale is in force and compared later, to prove that the statement ran
    // under it.
    const QString decimalPoint = QString::fromLatin1(std::localeconv()->decimal_point);
    statement(GLogStream(GLogServer::Warning, "Locale"));
    // Restored before the comparisons, which return from the function on failure and would leave
    // the comma locale to later tests.
    std::setlocale(LC_ALL, previous.c_str());
    QCOMPARE(decimalPoint, QStringLiteral(","));
    QCOMPARE(takeTexts(), QStringList {text});
}

// The formatter names only its own list; each name must be Qt's enumerator.
void TestLogStream::eventNamesAreQtEnumerators()
{
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    int named = 0;
    for (int type = 0; type <= 1000; ++type) {
        GLogStream(GLogServer::Warning, "Events") << QEvent(QEvent::Type(type));
        const QString text = takeTexts().value(0);
        if (text == QLatin1String("QEvent(\"UNKNOWN\") "))
            continue;
        ++named;
        // valueToKey() gives null for a value without an enumerator, so a name the log invented
        // would be compared with an empty one and fail.
        const QString expected
            = QStringLiteral("QEvent(\"%1\") ").arg(QString::fromLatin1(types.valueToKey(type)));
        QCOMPARE(text, expected);
    }
    // Without this count the loop would also pass if all types came out as UNKNOWN.
    QCOMPARE(named, 141);
}

// A variant prints as its type name and value in parentheses. Nested values go through formatters
// that turn auto-space back on, and the extra blanks inside lists and maps in the expected texts
// come from that.
void TestLogStream::variants_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QBitArray bits(3);
    bits.setBit(0);
    bits.setBit(2);

    QTest::newRow("no type") << QVariant() << "QVariant(, unknown) ";
    QTest::newRow("bool") << QVariant(true) << "QVariant(bool, true) ";
    QTest::newRow("false") << QVariant(false) << "QVariant(bool, false) ";
    QTest::newRow("int") << QVariant(5) << "QVariant(int, 5) ";
    QTest::newRow("uint") << QVariant(4000000000u) << "QVariant(uint, 4000000000) ";
    QTest::newRow("qlonglong") << QVariant(qlonglong(-1234567890123))
                               << "QVariant(qlonglong, -1234567890123) ";
    QTest::newRow("qulonglong") << QVariant(qulonglong(18446744073709551615u))
                                << "QVariant(qulonglong, 18446744073709551615) ";
    QTest::newRow("double") << QVariant(2.5) << "QVariant(double, 2.5) ";
    QTest::newRow("QString") << QVariant(QStringLiteral("x\"y")) << "QVariant(QString, \"x\"y\") ";
    QTest::newRow("QStringList") << QVariant(QStringList {"a", "b"})
                                 << "QVariant(QStringList, QList(\"a\", \"b\") ) ";
    QTest::newRow("empty QStringList")
        << QVariant(QStringList()) << "QVariant(QStringList, QList() ) ";
    QTest::newRow("QByteArray") << QVariant(QByteArray("raw")) << "QVariant(QByteArray, \"raw\") ";
    QTest::newRow("QVariantList") << QVariant(QVariantList {1, QStringLiteral("s")})
                                  << "QVariant(QVariantList, QList(QVariant(int, 1) ,  "
                                     "QVariant(QString, \"s\") )  ) ";
    QTest::newRow("empty QVariantList")
        << QVariant(QVariantList()) << "QVariant(QVariantList, QList() ) ";
    // The first entry is opened while auto-space is off and stays compact; by the second it is on,
    // so parenthesis, key and comma are spaced out. A map iterates in key order, so the text is
    // fixed.
    QTest::newRow("QVariantMap")
        << QVariant(QVariantMap {{"a", 1}, {"b", QStringLiteral("x")}})
        << "QVariant(QVariantMap, QMap((\"a\", QVariant(int, 1) ) ( \"b\" ,  "
           "QVariant(QString, \"x\") ) )  ) ";
    QTest::newRow("empty QVariantMap")
        << QVariant(QVariantMap()) << "QVariant(QVariantMap, QMap() ) ";
    // One entry, as the order of a hash is not fixed; hashEntriesAreSeparatedByCommas() deals with
    // two.
    QTest::newRow("QVariantHash") << QVariant(QVariantHash {{"k", 2}})
                                  << "QVariant(QVariantHash, QHash(\"k\"=QVariant(int, 2) )  ) ";
    QTest::newRow("QDate") << QVariant(QDate(2024, 2, 9))
                           << "QVariant(QDate, QDate(\"2024-02-09\") ) ";
    QTest::newRow("QTime") << QVariant(QTime(1, 2, 3)) << "QVariant(QTime, QTime(\"01:02:03\") ) ";
    QTest::newRow("QDateTime") << QVariant(QDateTime(QDate(2024, 2, 9), QTime(1, 2, 3)))
                               << "QVariant(QDateTime, QDateTime(\"2024-02-09 01:02:03\") ) ";
    QTest::newRow("QUrl") << QVariant(QUrl(QStringLiteral("file:///a")))
                          << "QVariant(QUrl, QUrl(\"file:///a\") ) ";
    QTest::newRow("QRect") << QVariant(QRect(1, 2, 3, 4)) << "QVariant(QRect, QRect(1, 2, 3, 4) ) ";
    QTest::newRow("QRectF") << QVariant(QRectF(1, 2, 3, 4.5))
                            << "QVariant(QRectF, QRectF(1, 2, 3, 4.5) ) ";
    QTest::newRow("QSize") << QVariant(QSize(3, 4)) << "QVariant(QSize, QSize(3, 4) ) ";
    QTest::newRow("QSizeF") << QVariant(QSizeF(3, 0.5)) << "QVariant(QSizeF, QSizeF(3, 0.5) ) ";
    QTest::newRow("QLine") << QVariant(QLine(1, 2, 3, 4))
                           << "QVariant(QLine, QLine(QPoint(1, 2)  -  QPoint(3, 4) )  ) ";
    QTest::newRow("QLineF") << QVariant(QLineF(1, 2, 3, 4))
                            << "QVariant(QLineF, QLineF(QPointF(1, 2)  -  QPointF(3, 4) )  ) ";
    QTest::newRow("QPoint") << QVariant(QPoint(1, 2)) << "QVariant(QPoint, QPoint(1, 2) ) ";
    QTest::newRow("QPointF") << QVariant(QPointF(1, 2.5)) << "QVariant(QPointF, QPointF(1, 2.5) ) ";
    QTest::newRow("char") << QVariant::fromValue('c') << "QVariant(char, 'c') ";
    QTest::newRow("QBitArray") << QVariant(bits) << "QVariant(QBitArray, \"101\") ";
    QTest::newRow("QLocale") << QVariant(QLocale(QStringLiteral("de_DE")))
                             << "QVariant(QLocale, \"de_DE\") ";
    QTest::newRow("QEasingCurve") << QVariant(QEasingCurve(QEasingCurve::InQuad))
                                  << "QVariant(QEasingCurve, 1) ";
    QTest::newRow("QRegularExpression") << QVariant(QRegularExpression(QStringLiteral("a+b")))
                                        << "QVariant(QRegularExpression, \"a+b\") ";
    QTest::newRow("other types as strings") << QVariant(QChar('z')) << "QVariant(QChar, \"z\") ";
    // A float takes the route of types printed as strings, hence the quotes that a double does not
    // get.
    QTest::newRow("float as string") << QVariant(1.5f) << "QVariant(float, \"1.5\") ";
}

void TestLogStream::variants()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);

    GLogStream(GLogServer::Warning, "Variants") << value;
    QCOMPARE(takeTexts(), QStringList {text});
}

void TestLogStream::hashEntriesAreSeparatedByCommas()
{
    GLogStream(GLogServer::Warning, "Hash") << QVariantHash {{"a", 1}, {"b", 2}};
    // Every part after the first nested value is followed by a blank.
    const QString text = takeTexts().value(0);
    // Hash order can differ between runs, so both orders are accepted.
    QVERIFY2(text == "QHash(\"a\"=QVariant(int, 1) , \"b\" = QVariant(int, 2) )  "
                 || text == "QHash(\"b\"=QVariant(int, 2) , \"a\" = QVariant(int, 1) )  ",
             qPrintable(text));
}

void TestLogStream::printListUsesTheName()
{
    GLogStream::printList(GLogStream(GLogServer::Warning, "List"), "Items", {}) << "after";
    GLogStream::printList(GLogStream(GLogServer::Warning, "List"), "Items", {QPoint(1, 2)});
    QCOMPARE(takeTexts(),
             (QStringList {"Items() after ", "Items(QVariant(QPoint, QPoint(1, 2) ) )  "}));
}

void TestLogStream::writtenOnceAfterLastCopy()
{
    {
        GLogStream stream(GLogServer::Warning, "Copies");
        stream << "a";
        // The copy shares the record with stream; it does not start a second one.
        GLogStream copy = stream << QSize(1, 2);
        // Gives up this stream's share; the copy still holds the record, so nothing is written
        // yet. The second call finds nothing to give up and must not take the copy's share.
        stream.release();
        stream.release();
        QCOMPARE(takeTexts(), QStringList());
        copy << "b";
        // Both streams hold the record again and go at the end of the block; the record must still
        // be written once.
        stream = copy;
    }
    QCOMPARE(takeTexts(), QStringList {"a QSize(1, 2) b "});
}

void TestLogStream::assignmentWritesTheReplacedRecord()
{
    GLogStream first(GLogServer::Warning, "First");
    first << "one";
    {
        GLogStream second(GLogServer::Critical, "Second");
        second << "two";
        // first held the last share of "one", so the assignment writes that record on the spot.
        first = second;
        QCOMPARE(takeTexts(), QStringList {"one "});
        // Self-assignment must keep the share. If it were lost here, the end of second would write
        // "two" and the check after the block would fail.
        first = first;
    }
    QCOMPARE(takeTexts(), QStringList());
    first.release();
    QCOMPARE(takeTexts(), QStringList {"two "});
}

void TestLogStream::disabledStatementCostsOneTest()
{
    GLogServer::instance()->setLevelMask(GLogServer::Warning);
    bool touched = false;
    // The macro tests the mask before it evaluates the operands, so touch() is not called.
    G_LOG(GLogServer::Debug, "Masked::macro") << touch(touched);
    QVERIFY(!touched);

    // Built directly, the stream is null when its level is masked, and insertions, formatters and
    // printList() hand the null stream on.
    GLogStream direct(GLogServer::Debug, "Masked::direct");
    QVERIFY(direct.isNull());
    direct << "x" << 1 << QStringLiteral("y");
    QVERIFY((direct << QSize(1, 2) << QVariant(QVariantMap {{"a", 1}})).isNull());
    QVERIFY(GLogStream::printList(direct, "L", {1}).isNull());
    direct.release();

    // The server was never asked, or it would know the channels.
    QVERIFY(!GLogServer::instance()->knownChannels().contains(QStringLiteral("Masked::macro")));
    QVERIFY(!GLogServer::instance()->knownChannels().contains(QStringLiteral("Masked::direct")));
    QCOMPARE(takeTexts(), QStringList());

    // Counter-check: with the level let through, the same statement evaluates its operands and
    // makes its channel known, so the mask was what held it back above.
    GLogServer::instance()->setLevelMask(GLogServer::Debug);
    G_LOG(GLogServer::Debug, "Masked::macro") << touch(touched);
    QVERIFY(touched);
    QVERIFY(GLogServer::instance()->knownChannels().contains(QStringLiteral("Masked::macro")));
    QCOMPARE(takeTexts(), QStringList {"touched "});
}

void TestLogStream::channelFilterSilencesStatement()
{
    // The entry stays on the shared server for the rest of the run, so other tests must not log to
    // this channel. It covers "Filtered::f" as its parent.
    GLogServer::instance()->setChannelLevel("Filtered", GLogServer::Critical);
    bool touched = false;
    G_WARNING("void Filtered::f()") << touch(touched);
    // The mask lets warnings pass, so the macro goes on to the operands; the channel entry is
    // applied in the stream, which comes out null as 4 & 2 is 0.
    QVERIFY(touched);
    QVERIFY(GLogStream(GLogServer::Warning, "void Filtered::f()").isNull());
    G_CRITICAL("void Filtered::f()") << "passes";
    G_WARNING("void Unfiltered::f()") << "passes too";
    QCOMPARE(takeTexts(), (QStringList {"passes ", "passes too "}));
    QVERIFY(GLogServer::instance()->knownChannels().contains(QStringLiteral("Filtered::f")));
}

void TestLogStream::macrosWriteTheirLevel()
{
    // The channel is "TestLogStream::macrosWriteTheirLevel", 36 characters, so the column shows
    // dots and the last 29. The expected text spells the name out: renaming this function means
    // changing it there, and a channel of up to 32 characters would be padded instead of cut.
    G_WARNING(Q_FUNC_INFO) << "warned";
    G_CRITICAL("SystemInquiry") << "failed" << 2;
    G_LOG(GLogServer::Info, "A") << "told";
    QCOMPARE(takeLog(),
             "WARN | <time> | "
                 + QStringLiteral("TestLogStream::macrosWriteTheirLevel").right(29).prepend("...")
                 + " | warned \n"
                   "CRIT | <time> | "
                 + QStringLiteral("SystemInquiry").leftJustified(32)
                 + " | failed 2 \n"
                   "INFO | <time> | "
                 + QStringLiteral("A").leftJustified(32) + " | told \n");
}

void TestLogStream::qtMessages_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("log");

    const QString defaultColumn = QStringLiteral("default").leftJustified(32);
    // 38 is 2 + 4 + 32: warning, critical and info pass, debug with 1 does not.
    const int startUpMask = 38;
    const int allLevels = 0x7fffffff;

    QTest::newRow("warning filed under its category")
        << int(QtWarningMsg) << QByteArray() << "hello" << startUpMask
        << "WARN | <time> | " + defaultColumn + " | hello \n";
    QTest::newRow("file name is the channel")
        << int(QtWarningMsg) << QByteArray("src/io.cpp") << "x" << startUpMask
        << "WARN | <time> | " + QStringLiteral("src/io.cpp").leftJustified(32) + " | x \n";
    QTest::newRow("long file name keeps its end")
        << int(QtCriticalMsg) << QByteArray("/home/someone/project/src/framework/io.cpp") << "x"
        << startUpMask << "CRIT | <time> | .../project/src/framework/io.cpp | x \n";
    QTest::newRow("debug masked at start-up")
        << int(QtDebugMsg) << QByteArray() << "noise" << startUpMask << "";
    QTest::newRow("debug written when tracing")
        << int(QtDebugMsg) << QByteArray() << "noise" << allLevels
        << "DEBG | <time> | " + defaultColumn + " | noise \n";
    QTest::newRow("info") << int(QtInfoMsg) << QByteArray() << "fyi" << startUpMask
                          << "INFO | <time> | " + defaultColumn + " | fyi \n";
    QTest::newRow("info masked") << int(QtInfoMsg) << QByteArray() << "fyi" << 2 << "";
    QTest::newRow("unknown type ignored") << 99 << QByteArray() << "odd" << allLevels << "";
    QTest::newRow("ignored libpng warning")
        << int(QtWarningMsg) << QByteArray() << QString::fromLatin1(ignoredLibpngWarning)
        << startUpMask << "";
    // The stream's blank comes after the whole message, so it ends the second line alone.
    QTest::newRow("several lines")
        << int(QtWarningMsg) << QByteArray() << "first\nsecond" << startUpMask
        << "WARN | <time> | " + defaultColumn
            + " | first\n"
              "WARN | <time> | "
            + defaultColumn + " + second \n";
    // The explicit length keeps the NUL and the text behind it in the QString; without it the
    // literal would already end at "cut".
    QTest::newRow("text ends at a NUL")
        << int(QtWarningMsg) << QByteArray() << QString::fromUtf8("cut\0off", 7) << startUpMask
        << "WARN | <time> | " + defaultColumn + " | cut \n";
    QTest::newRow("unquoted, placeholders and utf-8 kept")
        << int(QtWarningMsg) << QByteArray() << "\"100%\" %1 ü" << startUpMask
        << "WARN | <time> | " + defaultColumn + " | \"100%\" %1 ü \n";
}

void TestLogStream::qtMessages()
{
    QFETCH(int, type);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(int, mask);
    QFETCH(QString, log);

    GLogServer::instance()->setLevelMask(mask);
    // The context stores plain pointers, so file must outlive the call. A null file is kept null
    // to let the category name the channel.
    const QMessageLogContext context(file.isNull() ? nullptr : file.constData(), 12, "f()",
                                     "default");
    // Called directly, not through Qt, so type 99 can be passed and Qt's own category rules have
    // no say.
    GLogServer::messageHandler(QtMsgType(type), context, message);
    QCOMPARE(takeLog(), log);
}

void TestLogStream::qtMessagesFollowChannelFilters()
{
    // The entry reaches files in subfolders: "/quiet/sub/a.cpp" finds nothing for itself or
    // "/quiet/sub", then the 0 of "/quiet". It remains on the server for later tests.
    GLogServer::instance()->setChannelLevel("/quiet", 0);
    GLogServer::messageHandler(QtWarningMsg, QMessageLogContext("/quiet/sub/a.cpp", 1, "", "x"),
                               QStringLiteral("dropped"));
    GLogServer::messageHandler(QtWarningMsg, QMessageLogContext("/loud/a.cpp", 1, "", "x"),
                               QStringLiteral("kept"));
    QCOMPARE(takeTexts(), QStringList {"kept "});
}

void TestLogStream::qtWarningsAreRouted()
{
    m_previousHandler = qInstallMessageHandler(GLogServer::messageHandler);
    GLogServer::instance()->setLevelMask(38);
    QMessageLogger(nullptr, 0, nullptr).warning("plain %d", 7);
    // A default-constructed logger has neither file nor category, which leaves the channel column
    // blank.
    QMessageLogger().warning("no category");
    // Qt's own warning, raised inside the library.
    const QString unused = QStringLiteral("no placeholder").arg(1);
    // Debug is not in the mask 38, so four of the five messages reach the log.
    qDebug("not at start-up");
    qWarning("with context");
    // Put back before the log is read and checked, since a failing check returns at once; the null
    // tells cleanup() there is nothing left to do.
    qInstallMessageHandler(m_previousHandler);
    m_previousHandler = nullptr;

    const QStringList lines = takeLog().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    const QString defaultColumn = QStringLiteral("default").leftJustified(32);
    QCOMPARE(lines.at(0), "WARN | <time> | " + defaultColumn + " | plain 7 ");
    QCOMPARE(lines.at(1), "WARN | <time> | " + QString(32, ' ') + " | no category ");
    QVERIFY2(lines.at(2).startsWith("WARN | <time> | " + defaultColumn
                                    + " | QString::arg: Argument missing: "),
             qPrintable(lines.at(2)));
    // The file name is the channel where the build records it.
    const QString ownFile = QString::fromUtf8(__FILE__);
    // The masked level and time columns take 16 characters, and the channel the next 32.
    const QString channel = lines.at(3).mid(16, 32);
    // The first form is a build without the file name in the message context, the second one with
    // it, for a path longer than 32 characters.
    QVERIFY2(channel == defaultColumn || channel == "..." + ownFile.right(29), qPrintable(channel));
    QVERIFY(lines.at(3).startsWith(QLatin1String("WARN | <time> | ")));
    QVERIFY(lines.at(3).endsWith(QLatin1String(" | with context ")));
    Q_UNUSED(unused)
}

VELTRANE_TEST_GUILESS_MAIN(TestLogStream)
#include "tst_logstream.moc"
