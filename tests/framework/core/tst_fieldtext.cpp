#include "fieldtext.h"
#include "outsidetext.h"
#include "testmain.h"

// A field shows a value with at most OutsideText::maximumMarks marks on a
// letter and edits the value whole: each row holds a value, the texts the
// field reads one after another as they are typed, and the value they make.
namespace {

QString marks(int count)
{
    return QString(count, QChar(0x0301));
}

} // namespace

class TestFieldText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theShownTextKeepsTheMarksCap_data();
    void theShownTextKeepsTheMarksCap();
    void typingChangesTheValueWhereItWasTyped_data();
    void typingChangesTheValueWhereItWasTyped();
};

void TestFieldText::theShownTextKeepsTheMarksCap_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    const QString kept = marks(OutsideText::maximumMarks);
    const QChar lone(0xD800);
    QTest::newRow("plain letters") << "plain"
                                   << "plain";
    QTest::newRow("marks at the cap") << "a" + kept << "a" + kept;
    QTest::newRow("a million marks") << "a" + marks(1000000) + "b"
                                     << "a" + kept + "b";
    QTest::newRow("marks on every letter")
        << "a" + marks(9) + "b" + marks(9) << "a" + kept + "b" + kept;
    // Only marks are left out: what else a value holds the field shows as Qt does.
    QTest::newRow("a tab, a control, a lone surrogate")
        << QString("a\tb\u0001") + lone << QString("a\tb\u0001") + lone;
    QTest::newRow("joiners after an emoji")
        << QString::fromUtf8("\xF0\x9F\x98\x80") + QString(6, QChar(0x200D))
        << QString::fromUtf8("\xF0\x9F\x98\x80") + QString(3, QChar(0x200D));
}

void TestFieldText::theShownTextKeepsTheMarksCap()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    FieldText text;
    text.hold(value);
    QCOMPARE(text.shown(), shown);
    QCOMPARE(text.value(), value);
    QCOMPARE(FieldText::shownOf(value), shown);
}

void TestFieldText::typingChangesTheValueWhereItWasTyped_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("made");

    const QString kept = marks(OutsideText::maximumMarks);
    const QString many = marks(50);
    const QString heavy = "a" + many + "b" + many;
    QTest::newRow("a plain value is the text")
        << "plain" << QStringList {"plan", "plank"} << "plank";
    QTest::newRow("a letter typed at the end follows every mark")
        << heavy << QStringList {"a" + kept + "b" + kept + "x"} << heavy + "x";
    QTest::newRow("a letter typed between letters follows the first one's marks")
        << heavy << QStringList {"a" + kept + "x" + "b" + kept} << "a" + many + "xb" + many;
    QTest::newRow("a letter typed before the first")
        << heavy << QStringList {"xa" + kept + "b" + kept} << "x" + heavy;
    QTest::newRow("a letter deleted takes its marks with it")
        << heavy << QStringList {"b" + kept} << "b" + many;
    QTest::newRow("typing taken back gives the value back")
        << heavy << QStringList {"a" + kept + "yb" + kept, "a" + kept + "b" + kept} << heavy;
    QTest::newRow("two edits one after the other")
        << heavy << QStringList {"a" + kept + "b" + kept + "x", "xa" + kept + "b" + kept + "x"}
        << "x" + heavy + "x";
    QTest::newRow("everything replaced") << heavy << QStringList {"z"} << "z";
    QTest::newRow("everything deleted") << heavy << QStringList {QString()} << QString();
    // One emoji for another of the same first half: the change is the whole pair.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x83");
    QTest::newRow("a pair for a pair")
        << grin + many + grin << QStringList {grin + kept + smile} << grin + many + smile;
}

void TestFieldText::typingChangesTheValueWhereItWasTyped()
{
    QFETCH(QString, value);
    QFETCH(QStringList, typed);
    QFETCH(QString, made);
    FieldText text;
    text.hold(value);
    for (const QString &typing : typed) {
        text.typed(typing);
        QCOMPARE(text.shown(), typing);
    }
    QCOMPARE(text.value(), made);
}

VELTRANE_TEST_GUILESS_MAIN(TestFieldText)
#include "tst_fieldtext.moc"
