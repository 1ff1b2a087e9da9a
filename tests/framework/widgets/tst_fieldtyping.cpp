#include "fieldtyping.h"
#include "gdoublespinbox.h"
#include "testmain.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// Which text is the user's typing, and which field keeps its text when a
// value is shown.
class TestFieldTyping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedTextIsToldFromSteps_data();
    void typedTextIsToldFromSteps();
    void theFieldBeingTypedKeepsItsText();
};

void TestFieldTyping::typedTextIsToldFromSteps_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("typed");
    // "t" types a digit, "u" is the undo key, "s" the arrow up, "v" a value shown.
    QTest::newRow("a value shown") << "v" << false;
    QTest::newRow("typed") << "t" << true;
    QTest::newRow("typed and taken back by the undo key") << "tu" << true;
    QTest::newRow("stepped by the arrow") << "s" << false;
    QTest::newRow("typed, then stepped") << "ts" << false;
    QTest::newRow("stepped, then typed") << "st" << true;
    QTest::newRow("typed, then a value shown") << "tv" << false;
}

// The spin box itself replaces its text on a step, which a field then shows
// as the value it landed on.
void TestFieldTyping::typedTextIsToldFromSteps()
{
    QFETCH(QString, keys);
    QFETCH(bool, typed);
    GDoubleSpinBox box(nullptr);
    box.setDecimals(0);
    box.setSingleStep(1);
    box.setValue(63);
    auto *edit = box.findChild<QLineEdit *>();
    QVERIFY(edit);
    for (const QChar key : keys) {
        if (key == QLatin1Char('t'))
            QTest::keyClicks(&box, QStringLiteral("7"));
        else if (key == QLatin1Char('u'))
            QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        else if (key == QLatin1Char('s')) {
            const double before = box.value();
            QTest::keyClick(&box, Qt::Key_Up);
            QCOMPARE(box.value(), before + 1);
        } else
            box.setValue(box.value() + 1);
    }
    QCOMPARE(FieldTyping::isTyped(edit), typed);
}

void TestFieldTyping::theFieldBeingTypedKeepsItsText()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *typedIn = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(typedIn);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    typedIn->setFocus();
    QTRY_VERIFY(typedIn->hasFocus());

    FieldTyping typing;
    QVERIFY(typing.keepsText(typedIn, true));
    QVERIFY(!typing.keepsText(typedIn, false));
    QVERIFY(!typing.keepsText(other, true));
    QVERIFY(!typing.isApplying());
    {
        // A change typed into the other field, without the focus (a drop).
        const FieldTyping::Applying applying(typing, other);
        QVERIFY(typing.isApplying());
        QVERIFY(typing.keepsText(other, false));
        QVERIFY(typing.keepsText(typedIn, true));
        {
            // A step is no typing: it marks no field.
            const FieldTyping::Applying step(typing, nullptr);
            QVERIFY(!typing.isApplying());
            QVERIFY(!typing.keepsText(other, false));
        }
        QVERIFY(typing.keepsText(other, false));
    }
    QVERIFY(!typing.isApplying());
    QVERIFY(!typing.keepsText(other, false));
}

VELTRANE_TEST_WIDGETS_MAIN(TestFieldTyping)
#include "tst_fieldtyping.moc"
