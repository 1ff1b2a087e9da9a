/*
 * Checks ElidedLabel's tool tip and size hints, and the free function wrapText(). The tool tip
 * tests show a real window and repaint it at a chosen width before they read the tip. The size
 * test only asks for hints and never shows its label, and the wrapping test needs no widget at
 * all.
 */
#include "elidedlabel.h"
#include "testmain.h"

class TestElidedLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolTipOnlyWhenElided_data();
    void toolTipOnlyWhenElided();
    void toolTipFollowsTheWidth();
    void minimumWidthCapsTheText_data();
    void minimumWidthCapsTheText();
    void wrapText_data();
    void wrapText();
};

namespace {

// Must be wider than 120 pixels and narrower than 2000 in the test's font, or the elided and
// fitting cases no longer differ.
const QString longPath =
    QStringLiteral("/home/user/projects/sprites/characters/hero/collision/shapes/hero-walk.vwb");

// Paints the label once at the given width, as a window would.
void showAtWidth(ElidedLabel &label, int width)
{
    label.resize(width, label.sizeHint().height());
    // Paints at once, where update() would wait for the event loop. It does nothing on a hidden
    // widget, so the label must be shown first.
    label.repaint();
}

} // namespace

void TestElidedLabel::toolTipOnlyWhenElided_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("elided path") << longPath << 120 << longPath;
    QTest::newRow("path that fits") << longPath << 2000 << QString();
    // The text fits, so there is no tool tip, even though it holds a line break.
    QTest::newRow("line breaks simplified") << QStringLiteral("one\ntwo") << 2000 << QString();
}

void TestElidedLabel::toolTipOnlyWhenElided()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, toolTip);
    ElidedLabel label(text, nullptr, Qt::ElideRight);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));

    showAtWidth(label, width);

    QCOMPARE(label.toolTip(), toolTip);
}

void TestElidedLabel::toolTipFollowsTheWidth()
{
    ElidedLabel label(longPath, nullptr, Qt::ElideRight);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));

    showAtWidth(label, 2000);
    QCOMPARE(label.toolTip(), QString());
    showAtWidth(label, 120);
    QCOMPARE(label.toolTip(), longPath);
    // Widening again must clear the tip that the narrow width set.
    showAtWidth(label, 2000);
    QCOMPARE(label.toolTip(), QString());
}

void TestElidedLabel::minimumWidthCapsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("capped");

    QTest::newRow("long text") << longPath << true;
    QTest::newRow("short text") << QStringLiteral("ab") << false;
}

void TestElidedLabel::minimumWidthCapsTheText()
{
    QFETCH(QString, text);
    QFETCH(bool, capped);
    ElidedLabel label(text, nullptr, Qt::ElideMiddle);
    // The left and right margins add 4 + 6 = 10 to both widths. A text of 30 pixels gives 40 for
    // both hints; one of 500 gives a minimum of 110 and a size hint of 510.
    label.setContentsMargins(4, 1, 6, 1);
    const int advance = label.fontMetrics().horizontalAdvance(text);
    // Guards the data: fails if the font puts a text on the wrong side of the 100 pixel cap.
    QCOMPARE(advance > 100, capped);

    QCOMPARE(label.minimumSizeHint().width(), (capped ? 100 : advance) + 10);
    QCOMPARE(label.sizeHint().width(), advance + 10);
}

void TestElidedLabel::wrapText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("wrapped");

    const QString blanks = QStringLiteral("  ");
    // Two blanks and 97 letters make 99 characters, under the limit, so the text comes back
    // untouched. One letter more makes 100 in the next row, and the leading blanks go.
    QTest::newRow("shorter than the limit")
        << blanks + QString(97, QLatin1Char('a')) << 100 << blanks + QString(97, QLatin1Char('a'));
    QTest::newRow("at the limit") << blanks + QString(98, QLatin1Char('a')) << 100
                                  << QString(98, QLatin1Char('a'));
    // The first two words hold eight letters; the third would make twelve, over the limit of ten,
    // so the break replaces the blank before it.
    QTest::newRow("blanks not counted") << QStringLiteral("aaaa bbbb cccc") << 10
                                        << QStringLiteral("aaaa bbbb\ncccc");
    QTest::newRow("leading blanks vanish") << QStringLiteral("  aaaa bbbb cccc") << 10
                                           << QStringLiteral("aaaa bbbb\ncccc");
    QTest::newRow("double blank stays") << QStringLiteral("aaaa  bbbb cccc") << 10
                                        << QStringLiteral("aaaa  bbbb\ncccc");
    QTest::newRow("line breaks kept") << QStringLiteral("aaaa bbbb cccc\n\ndddd") << 10
                                      << QStringLiteral("aaaa bbbb\ncccc\n\ndddd");
    // A word of 14 letters exceeds the limit but keeps a line to itself, and the next word starts
    // a new one.
    QTest::newRow("long word not split") << QStringLiteral("abcdefghijklmn xy zz") << 10
                                         << QStringLiteral("abcdefghijklmn\nxy zz");
}

void TestElidedLabel::wrapText()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, wrapped);

    // The leading colons are needed, as this method has the same name and hides the free function.
    QCOMPARE(::wrapText(text, maxLength), wrapped);
}

VELTRANE_TEST_WIDGETS_MAIN(TestElidedLabel)
#include "tst_elidedlabel.moc"
