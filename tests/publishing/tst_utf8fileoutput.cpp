#include "testmain.h"
#include "utf8fileoutput.h"

#include <QTemporaryFile>
#include <QTest>

#include <cerrno>

// The worker's text goes into the file as it is rendered: in whatever pieces
// the render hands over, the file holds the whole text's UTF-8, and a write
// that fails is told at the end without stopping the pieces.
namespace {

// The text's UTF-16 code units, as the render hands them over, in pieces of
// that many units.
void writeInPieces(Utf8FileOutput *output, const QString &text, int units)
{
    for (int start = 0; start < text.size(); start += units) {
        const QString piece = text.mid(start, units);
        const qint64 bytes = qint64(piece.size()) * 2;
        QCOMPARE(output->write(reinterpret_cast<const char *>(piece.utf16()), bytes), bytes);
    }
}

QString repeated(const QString &text, int times)
{
    QString all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

} // namespace

class TestUtf8FileOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileHoldsTheWholeTextsUtf8_data();
    void fileHoldsTheWholeTextsUtf8();
    void failedWriteIsToldAtTheEnd();
    void withoutAFileNothingIsWritten();
};

void TestUtf8FileOutput::fileHoldsTheWholeTextsUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("units");

    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // outside the first plane
    const QString mixed = QStringLiteral("{\"x\": 1.5, \"y\": -2}, ") + QChar(0xe9) + pair
        + QChar(0x4e2d) + QLatin1Char('\n');
    const QChar high(0xd83d);
    const QChar low(0xde00);
    QTest::newRow("nothing") << QString() << 7;
    QTest::newRow("plain text, one piece") << QStringLiteral("abc") << 100;
    for (int units : {1, 2, 3, 7, 16384}) {
        QTest::addRow("pairs split by pieces of %d", units) << repeated(pair, 11) << units;
        QTest::addRow("past a write's size, pieces of %d", units)
            << repeated(mixed, 12000) << units;
        QTest::addRow("halves without their pairs, pieces of %d", units)
            << QString(high) + QLatin1Char('a') + low + low + high + high + pair + high << units;
    }
}

void TestUtf8FileOutput::fileHoldsTheWholeTextsUtf8()
{
    QFETCH(QString, text);
    QFETCH(int, units);
    QTemporaryFile file;
    QVERIFY(file.open());
    Utf8FileOutput output(file.handle());
    writeInPieces(&output, text, units);
    QVERIFY(output.finish());
    QCOMPARE(output.writeFailure(), QString());
    QCOMPARE(output.writtenBytes(), qint64(text.toUtf8().size()));
    QVERIFY(file.seek(0));
    QCOMPARE(file.readAll(), text.toUtf8());
}

void TestUtf8FileOutput::failedWriteIsToldAtTheEnd()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    QFile readOnly(file.fileName());
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    Utf8FileOutput output(readOnly.handle());
    // Past the first write, the pieces are still all taken.
    writeInPieces(&output, QString(300 * 1024, QLatin1Char('a')), 4096);
    QVERIFY(!output.finish());
    QCOMPARE(output.writeFailure(), qt_error_string(EBADF));
    QCOMPARE(file.size(), qint64(0));
}

void TestUtf8FileOutput::withoutAFileNothingIsWritten()
{
    Utf8FileOutput output(-1);
    writeInPieces(&output, QString(300 * 1024, QLatin1Char('a')), 4096);
    QVERIFY(output.finish());
    QCOMPARE(output.writtenBytes(), qint64(0));
}

VELTRANE_TEST_GUILESS_MAIN(TestUtf8FileOutput)
#include "tst_utf8fileoutput.moc"
