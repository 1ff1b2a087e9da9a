/*
 * Checks the icon, buttons, text format and parent that a GMessageBox sets up for itself, and the
 * values its static functions return. The first group builds boxes and inspects them without
 * showing them. The static functions block until their box is closed, so those tests register a
 * handler with answerNextModal() beforehand and read the box from inside it. Icons are initialised
 * once before the first test, since the pixmap comparison needs them.
 */
#include "brvicons.h"
#include "gmessagebox.h"
#include "gsvgpixmap.h"
#include "modalanswer.h"
#include "testmain.h"

#include <QLabel>
#include <QPushButton>

class TestGMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void kindsSetIconAndButtons_data();
    void kindsSetIconAndButtons();
    void setMessageAppendsALineFeed();
    void markupInAMessageIsText_data();
    void markupInAMessageIsText();
    void parentIsTheActiveWindow();
    void questionAnswers_data();
    void questionAnswers();
    void staticBoxesReturnTheClosingButton();
};

namespace {

QImage rendered(const QString &path)
{
    // Goes through GSvgPixmap so that the expected image can be compared with the box's pixmap
    // pixel by pixel.
    return GSvgPixmap(path).toImage();
}

} // namespace

void TestGMessageBox::initTestCase()
{
    initBrvIcons();
}

void TestGMessageBox::kindsSetIconAndButtons_data()
{
    // The enum values travel as int, which a data column can hold without registering a type; the
    // test casts them back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");

    QTest::newRow("critical") << int(GMessageBox::Critical) << iconMessageboxCritical
                              << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("warning") << int(GMessageBox::Warning) << iconMessageboxWarning
                             << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("information") << int(GMessageBox::Information) << iconMessageboxInfo
                                 << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("question") << int(GMessageBox::Question) << iconMessageboxQuestion
                              << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
}

void TestGMessageBox::kindsSetIconAndButtons()
{
    QFETCH(int, kind);
    QFETCH(QString, icon);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    GMessageBox box(static_cast<GMessageBox::Kind>(kind));

    QCOMPARE(int(box.standardButtons()), buttons);
    // Compares button objects. The check above has already shown that the button exists, so two
    // null pointers cannot pass as equal here.
    QCOMPARE(box.defaultButton(), box.button(QMessageBox::StandardButton(defaultButton)));
    const QPixmap pixmap = box.iconPixmap();
    // size() counts device pixels: 96 x 96 at a ratio of 2 is still an icon of 48 x 48.
    QCOMPARE(pixmap.size() / pixmap.devicePixelRatio(), QSize(48, 48));
    QCOMPARE(pixmap.toImage(), rendered(icon));
    // Two blank images would pass the comparison above, so one pixel near the middle must not be
    // fully transparent.
    QVERIFY(pixmap.toImage().pixelColor(24, 24).alpha() > 0);
}

void TestGMessageBox::setMessageAppendsALineFeed()
{
    GMessageBox box(GMessageBox::Information);
    box.setMessage(QStringLiteral("Update available"), QStringLiteral("abc"));
    QCOMPARE(box.text(), QStringLiteral("Update available"));
    QCOMPARE(box.informativeText(), QStringLiteral("abc\n"));
    box.setMessage(QStringLiteral("Again"), QString());
    // The line feed is added to an empty text as well, so the informative text is never empty
    // after setMessage().
    QCOMPARE(box.informativeText(), QStringLiteral("\n"));
}

// Names from files reach the boxes: markup in them is shown as typed unless
// the caller chose rich text, and then the informative text follows it.
void TestGMessageBox::markupInAMessageIsText_data()
{
    QTest::addColumn<bool>("callerChoosesRichText");
    QTest::addColumn<int>("format");

    QTest::newRow("default") << false << int(Qt::PlainText);
    QTest::newRow("rich text chosen") << true << int(Qt::RichText);
}

void TestGMessageBox::markupInAMessageIsText()
{
    QFETCH(bool, callerChoosesRichText);
    QFETCH(int, format);
    GMessageBox box(GMessageBox::Critical);
    // The format is chosen before setMessage(), so the informative label can take it over when its
    // text is set.
    if (callerChoosesRichText)
        box.setTextFormat(Qt::RichText);
    box.setMessage(QStringLiteral("<b>name</b>"), QStringLiteral("<img src=\"/dev/zero\">"));
    // These are the object names QMessageBox gives its own labels. The null check below must come
    // before they are used.
    const auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    QVERIFY(text && informative);
    QCOMPARE(int(text->textFormat()), format);
    QCOMPARE(int(informative->textFormat()), format);
}

void TestGMessageBox::parentIsTheActiveWindow()
{
    {
        // Lives in its own scope, so it is gone before the window appears. With no active window a
        // box has no parent.
        GMessageBox box(GMessageBox::Warning);
        QVERIFY(!box.parentWidget());
    }
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    // Activation arrives through the event loop, and the parent is chosen in the constructor, so
    // the box must not be built before the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    GMessageBox box(GMessageBox::Warning);
    QCOMPARE(box.parentWidget(), &window);
}

void TestGMessageBox::questionAnswers_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("answer");

    QTest::newRow("yes clicked") << int(QMessageBox::Yes) << int(QMessageBox::Yes);
    QTest::newRow("no clicked") << int(QMessageBox::No) << int(QMessageBox::No);
    // Return presses the default button, so a hasty user declines.
    QTest::newRow("return") << int(QMessageBox::NoButton) << int(QMessageBox::No);
}

void TestGMessageBox::questionAnswers()
{
    QFETCH(int, pressed);
    QFETCH(int, answer);
    answerNextModal<QMessageBox>([pressed](QMessageBox *box) {
        // NoButton serves as the marker for the "return" row: nothing is clicked and the key goes
        // to the box.
        if (pressed == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(QMessageBox::StandardButton(pressed))->click();
    });
    QCOMPARE(GMessageBox::question(QStringLiteral("Overwrite?"), QString()), answer);
}

void TestGMessageBox::staticBoxesReturnTheClosingButton()
{
    QString shownText;
    QString shownInformative;
    // Starts as InvalidRole, so a handler that never ran could not pass the check for AcceptRole.
    QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
    answerNextModal<QMessageBox>([&](QMessageBox *box) {
        // Copied here because the test has no pointer to the box once critical() has returned.
        shownText = box->text();
        shownInformative = box->informativeText();
        box->button(QMessageBox::Ok)->click();
        // Read after click(), when there is a clicked button to ask about. The cast relies on
        // critical() showing a GMessageBox, since the handler only asks for a QMessageBox.
        role = static_cast<GMessageBox *>(box)->clickedButtonRole();
    });
    QCOMPARE(GMessageBox::critical(QStringLiteral("Download failed"), QStringLiteral("No route")),
             int(QMessageBox::Ok));
    QCOMPARE(shownText, QStringLiteral("Download failed"));
    QCOMPARE(shownInformative, QStringLiteral("No route\n"));
    QCOMPARE(role, QMessageBox::AcceptRole);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGMessageBox)
#include "tst_gmessagebox.moc"
