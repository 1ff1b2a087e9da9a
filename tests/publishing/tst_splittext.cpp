/*
 * Feeds a split's text to SplitText in pieces of several sizes and checks when the marker budget
 * stops it. Each row gives a text, a budget and whether it is refused. The test goes on writing
 * after a refusal, then takes the units held and compares them with the text that went in.
 */
#include "error.h"
#include "splittext.h"
#include "testmain.h"

#include <QTest>

// A split's text as the render hands it over, in pieces of any size: its
// "--- name ---" lines are counted as they end, and the first past the budget
// stops the render there, before the rest of the text is held.
class TestSplitText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markersPastTheBudgetStopTheRender_data();
    void markersPastTheBudgetStopTheRender();
};

void TestSplitText::markersPastTheBudgetStopTheRender_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("budget");
    QTest::addColumn<bool>("refused");

    const QString tail = QStringLiteral("rest\n").repeated(1000);
    QTest::newRow("at the budget")
        << "intro\n" + QStringLiteral("--- f ---\nnew\n").repeated(3) + tail << 3 << false;
    QTest::newRow("one past it") << "intro\n" + QStringLiteral("--- f ---\nnew\n").repeated(4)
            + tail << 3 << true;
    QTest::newRow("lines that are no markers")
        << QStringLiteral("--- ---\n---  ---\nx--- f ---\n--- f --- \n -- f ---\n").repeated(50)
        << 0 << false;
    // The second character of the name is two UTF-16 units, so pieces of one unit cut it in half.
    QTest::newRow("a name of other scripts")
        << QStringLiteral("--- \u00e9\U0001F600 ---\n").repeated(2) + tail << 1 << true;
    // The second marker has no line end, so it is not counted and the budget of 1 holds.
    QTest::newRow("the last line, left to the split")
        << QStringLiteral("--- a ---\n--- b ---") << 1 << false;
}

void TestSplitText::markersPastTheBudgetStopTheRender()
{
    QFETCH(QString, text);
    QFETCH(int, budget);
    QFETCH(bool, refused);

    // One unit at a time puts a cut between any two units of a marker line, while 4096 puts many
    // lines into one piece.
    for (const int units : {1, 5, 4096}) {
        SplitText split(budget, QStringLiteral("too many"));
        QString thrown;
        for (int start = 0; start < text.size(); start += units) {
            const QString piece = text.mid(start, units);
            try {
                split.write(reinterpret_cast<const char *>(piece.utf16()), piece.size() * 2);
            } catch (const Error &error) {
                // The refusal may come only once: the pieces written after it must not throw
                // again.
                QVERIFY(thrown.isEmpty());
                thrown = error.toString();
            }
        }
        const QByteArray held = split.takeUnits();
        if (refused) {
            QCOMPARE(thrown, QStringLiteral("too many"));
            // Sizes are in bytes, two for each unit. The long tail after the last marker makes the
            // text held at the refusal clearly shorter than the whole.
            QVERIFY(held.size() < text.size() * 2);
        } else {
            QCOMPARE(thrown, QString());
            QCOMPARE(held,
                     QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
        }
    }
}

VELTRANE_TEST_GUILESS_MAIN(TestSplitText)
#include "tst_splittext.moc"
