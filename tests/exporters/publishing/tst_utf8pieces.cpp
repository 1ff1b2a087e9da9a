/*
 * Splits texts with Utf8Pieces and checks that the pieces, joined in order, equal the text's whole
 * UTF-8 encoding. The rows put cuts beside whole and broken surrogate pairs, since encoding half a
 * pair alone would change the bytes. The test changes the global thread pool, and cleanup() puts
 * it back.
 */
#include "testmain.h"
#include "utf8pieces.h"

#include <QThreadPool>

class TestUtf8Pieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesJoinToTheWholeEncoding_data();
    void piecesJoinToTheWholeEncoding();
    void cleanup();

private:
    // Read when the test object is created, before a test changes the pool.
    const int m_poolThreads = QThreadPool::globalInstance()->maxThreadCount();
};

namespace {

// Together the two halves encode the single character U+1F600.
const QChar high(0xD83D);
const QChar low(0xDE00);

QString text(std::initializer_list<QChar> characters)
{
    return QString(characters.begin(), int(characters.size()));
}

} // namespace

void TestUtf8Pieces::piecesJoinToTheWholeEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pieceLength");
    QTest::addColumn<int>("pieces");
    const QChar a('a');
    const QChar e(0xE9);
    const QChar yen(0x5186);
    QTest::newRow("empty") << QString() << 4 << 0;
    QTest::newRow("shorter than a piece") << QStringLiteral("abc") << 4 << 1;
    QTest::newRow("whole pieces") << QStringLiteral("abcdefgh") << 4 << 2;
    QTest::newRow("one character each") << text({a, e, yen, a}) << 1 << 4;
    // A cut after two characters would part the pair, so the piece grows to a, high, low and the
    // last a is left for the second.
    QTest::newRow("pair kept together") << text({a, high, low, a}) << 2 << 2;
    QTest::newRow("pair at the very end") << text({a, high, low}) << 2 << 1;
    QTest::newRow("pair after a cut") << text({a, a, high, low, a}) << 2 << 3;
    QTest::newRow("pairs with one-character pieces") << text({high, low, high, low}) << 1 << 2;
    QTest::newRow("lone high before a cut") << text({a, high, a, a}) << 2 << 2;
    QTest::newRow("lone high at the end") << text({a, a, a, high}) << 2 << 2;
    QTest::newRow("lone low after a cut") << text({a, a, low, a}) << 2 << 2;
    // The first high has no partner and stands alone; the second forms a pair with the low: two
    // pieces.
    QTest::newRow("two highs, then a low") << text({high, high, low}) << 1 << 2;
    // A length of 0 counts as 1.
    QTest::newRow("length below one") << QStringLiteral("ab") << 0 << 2;
}

// Every piece boundary, with whole and broken surrogate pairs beside it,
// and the pool with one thread and with eight.
void TestUtf8Pieces::piecesJoinToTheWholeEncoding()
{
    QFETCH(QString, text);
    QFETCH(int, pieceLength);
    QFETCH(int, pieces);
    for (const int poolThreads : {1, 8}) {
        QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
        const Utf8Pieces utf8(text, pieceLength);
        QCOMPARE(utf8.count(), pieces);
        QByteArray joined;
        for (int i = 0; i < utf8.count(); ++i)
            joined += utf8.piece(i);
        QCOMPARE(joined, text.toUtf8());
    }
}

void TestUtf8Pieces::cleanup()
{
    // Runs after each row, also after a failed one, so the changed limit does not outlive it.
    QThreadPool::globalInstance()->setMaxThreadCount(m_poolThreads);
}

VELTRANE_TEST_GUILESS_MAIN(TestUtf8Pieces)
#include "tst_utf8pieces.moc"
