/*
 * Tests an icon that shows the worst of a list of issues and opens a popup with their messages and
 * buttons. Owner plays the validating widget: it hands its issue to the icon and validates again
 * when the icon emits revalidate or the global ignore list changes. Enter and leave events are
 * sent by hand, which drives the popup and its hide timer without a real pointer. The global
 * ignore list is shared by the whole process, so init clears it and builds a fresh Owner for each
 * test.
 */
#include "brvicons.h"
#include "buttonwithtext.h"
#include "gglobalignorelist.h"
#include "gpopupicon.h"
#include "gpopupiconvalidationbox.h"
#include "gseparatorwidget.h"
#include "gvalidatingpopup.h"
#include "iconhelpers.h"
#include "testmain.h"
#include "urlrecorder.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolTip>

#include <memory>

namespace {

const QString documentKey = QStringLiteral("popup.document.key");

// A validating widget in miniature: its issue is a warning that the user may
// ignore in the document or for good.
class Owner : public QWidget
{
    Q_OBJECT

public:
    // The icon is a child of this widget and is deleted with it.
    Owner() : icon(new GPopupIcon(this))
    {
        resize(200, 60);
        connect(icon, &GPopupIcon::revalidate, this, &Owner::validate);
        connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this,
                &Owner::validate);
    }

    // Lets a test hand over the issues itself, so that validations counts only the runs set off by
    // signals.
    void validateWithoutCounting() { icon->setIssues(currentIssues()); }

    GPopupIcon *icon;
    QObject document;
    int validations = 0;

public Q_SLOTS:
    void validate()
    {
        ++validations;
        validateWithoutCounting();
    }

private:
    // The issue is reported on each run, even after it was ignored. Leaving out ignored issues is
    // up to the icon.
    GValidationStateList currentIssues()
    {
        GValidationState issue(
            GValidationState::Warning, documentKey, &document,
            QStringLiteral("Check the <a href=\"https://example.org/help\">help</a>"));
        // The order of these two calls sets the order of the buttons, which
        // buttonsStandRightInIssueOrder relies on.
        issue.addIgnoreFileButton(&document);
        issue.addIgnoreGlobalButton();
        return {issue};
    }
};

void enter(QWidget *widget)
{
    QEvent event(QEvent::Enter);
    // sendEvent delivers at once, so the icon has handled the event when this returns.
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

QList<GValidatingPopup *> visiblePopups(const GPopupIcon *icon)
{
    QList<GValidatingPopup *> visible;
    // A closed popup stays a child of the icon until its deferred deletion, so hidden ones have to
    // be filtered out.
    const QList<GValidatingPopup *> popups = icon->findChildren<GValidatingPopup *>();
    for (GValidatingPopup *popup : popups) {
        if (popup->isVisible())
            visible.append(popup);
    }
    return visible;
}

GValidatingPopup *openPopup(GPopupIcon *icon)
{
    // Null stands for no popup as well as for several, so a caller's check of the result also
    // rules out a second one.
    enter(icon);
    const QList<GValidatingPopup *> popups = visiblePopups(icon);
    return popups.size() == 1 ? popups.first() : nullptr;
}

QTimer *hideTimer(const GPopupIcon *icon)
{
    // Found by object name: if the timer is renamed, this returns null and the callers dereference
    // it.
    return icon->findChild<QTimer *>(QStringLiteral("hideTimer"));
}

QImage picture(const QIcon &icon)
{
    // QIcon has no comparison by content, so icons are compared by their pixels at one fixed size.
    return icon.pixmap(QSize(16, 16)).toImage();
}

GValidationState plain(int severity, const QString &key)
{
    return GValidationState(severity, key, nullptr, QStringLiteral("message %1").arg(severity));
}

} // namespace

class TestGPopupIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void worstSymbolAndOneRowPerIssue();
    void onlyIgnoredIssuesHideTheIcon();
    void enteringTwiceOpensOnePopup();
    void hideDelayFollowsButtons_data();
    void hideDelayFollowsButtons();
    void enteringThePopupKeepsItOpen();
    void newListClosesOpenPopup();
    void buttonPressesReachTheOwner_data();
    void buttonPressesReachTheOwner();
    void linkHidesPopupAndOpensIt();
    void buttonsStandRightInIssueOrder();
    void toolTipsAreSwallowed();

private:
    std::unique_ptr<Owner> owner;
};

void TestGPopupIcon::init()
{
    // Done before the new Owner connects to the list, so that the clearing cannot count as a
    // validation.
    GGlobalIgnoreList::instance()->clear();
    owner = std::make_unique<Owner>();
    owner->show();
    // isVisible is true only when the parents are shown too, so checks on the icon need a shown
    // Owner.
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
}

void TestGPopupIcon::cleanup()
{
    // Without this the old Owner would live until init replaces it and would still react to the
    // clearing of the list.
    owner.reset();
}

void TestGPopupIcon::worstSymbolAndOneRowPerIssue()
{
    const GValidationState info = plain(GValidationState::Information, QStringLiteral("info"));
    // The worse issue comes second, so an icon that took the severity of the first would fail.
    owner->icon->setIssues({info, plain(GValidationState::Error, QString())});

    QVERIFY(owner->icon->isVisible());
    QCOMPARE(owner->icon->maxSeverity(), int(GValidationState::Error));
    QCOMPARE(picture(owner->icon->icon()), picture(svgIcon(iconSmallColoredError)));
    QCOMPARE(owner->icon->size(), svgIcon(iconSmallColoredError).availableSizes().first());

    GValidatingPopup *popup = openPopup(owner->icon);
    QVERIFY(popup);
    QLayout *rows = popup->contentWidget()->layout();
    // Two issue boxes and one separator between them; none follows the last box.
    QCOMPARE(rows->count(), 3);
    auto *first = qobject_cast<GPopupIconValidationBox *>(rows->itemAt(0)->widget());
    QVERIFY(first);
    QVERIFY(qobject_cast<GSeparatorWidget *>(rows->itemAt(1)->widget()));
    QVERIFY(qobject_cast<GPopupIconValidationBox *>(rows->itemAt(2)->widget()));
    QCOMPARE(popup->findChildren<GSeparatorWidget *>().size(), 1);
    // Rows keep the order of the list: the information stays first although the error is worse.
    QCOMPARE(first->findChild<QLabel *>()->text(), info.message());
    QVERIFY(popup->findChildren<QPushButton *>().isEmpty());
}

void TestGPopupIcon::onlyIgnoredIssuesHideTheIcon()
{
    owner->icon->setIssues({plain(GValidationState::Warning, QStringLiteral("shown"))});
    const QImage warningPicture = picture(owner->icon->icon());

    GGlobalIgnoreList::instance()->ignore(QStringLiteral("hidden"));
    owner->icon->setIssues({plain(GValidationState::Information, QStringLiteral("hidden"))});
    QVERIFY(!owner->icon->isVisible());
    QVERIFY(!owner->icon->hasIssues());
    // Hiding does not redraw: the icon keeps the warning picture and does not take on the
    // information symbol.
    QCOMPARE(picture(owner->icon->icon()), warningPicture);

    owner->icon->setError(QStringLiteral("broken"));
    QVERIFY(owner->icon->isVisible());
    // An empty text withdraws the error and hides the icon again.
    owner->icon->setError(QString());
    QVERIFY(!owner->icon->isVisible());
}

void TestGPopupIcon::enteringTwiceOpensOnePopup()
{
    owner->validateWithoutCounting();

    QPointer<GValidatingPopup> popup = openPopup(owner->icon);
    QVERIFY(popup);
    // A second enter without a leave in between. The count below includes hidden popups, so
    // closing the first and opening another would fail too.
    enter(owner->icon);
    QCOMPARE(owner->icon->findChildren<GValidatingPopup *>().size(), 1);
    QCOMPARE(visiblePopups(owner->icon).first(), popup.data());
}

void TestGPopupIcon::hideDelayFollowsButtons_data()
{
    QTest::addColumn<GValidationStateList>("issues");
    QTest::addColumn<int>("delay");

    // With a button the popup stays for 400 ms after the pointer leaves the icon, which gives time
    // to reach it. Without buttons the delay is 0.
    QTest::newRow("warning with a button")
        << makeValidationWarning(QStringLiteral("delay.warning"), QStringLiteral("w")) << 400;
    QTest::newRow("error without buttons") << makeValidationError(QStringLiteral("e")) << 0;
    QTest::newRow("information without buttons")
        << GValidationStateList {plain(GValidationState::Information, QStringLiteral("delay.info"))}
        << 0;
}

void TestGPopupIcon::hideDelayFollowsButtons()
{
    QFETCH(GValidationStateList, issues);
    QFETCH(int, delay);
    owner->icon->setIssues(issues);
    // QPointer becomes null on deletion, so the wait at the end is for the popup to be deleted,
    // not just hidden.
    QPointer<GValidatingPopup> popup = openPopup(owner->icon);
    QVERIFY(popup);

    leave(owner->icon);
    QCOMPARE(owner->icon->hideDelay(), delay);
    // Even a timer with interval 0 is still active here, since it fires only once the event loop
    // runs.
    QVERIFY(hideTimer(owner->icon)->isActive());
    QCOMPARE(hideTimer(owner->icon)->interval(), delay);
    QTRY_VERIFY(!popup);
}

void TestGPopupIcon::enteringThePopupKeepsItOpen()
{
    owner->validateWithoutCounting();
    QPointer<GValidatingPopup> popup = openPopup(owner->icon);
    QVERIFY(popup);

    leave(owner->icon);
    // Entering the popup stops the timer that leaving the icon started; leaving the popup starts
    // it again.
    enter(popup);
    QVERIFY(!hideTimer(owner->icon)->isActive());
    leave(popup);
    QVERIFY(hideTimer(owner->icon)->isActive());
    QTRY_VERIFY(!popup);
}

void TestGPopupIcon::newListClosesOpenPopup()
{
    owner->validateWithoutCounting();
    QPointer<GValidatingPopup> popup = openPopup(owner->icon);
    QVERIFY(popup);

    // The list has the same content as before, and still the popup closes. It is hidden at once
    // and deleted later by the event loop.
    owner->validateWithoutCounting();
    QVERIFY(visiblePopups(owner->icon).isEmpty());
    QTRY_VERIFY(!popup);
    QVERIFY(owner->icon->isVisible());
}

void TestGPopupIcon::buttonPressesReachTheOwner_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("keysInDocument");
    QTest::addColumn<int>("validations");

    // "Ignore in file" is heard of only through the popup's forwarding; one
    // validation per press, also for the press that reaches a dropped popup.
    QTest::newRow("ignore in file once") << QStringLiteral("Ignore in file") << 1 << 1 << 1;
    // Two presses add the key twice, so the document's list does not drop duplicates.
    QTest::newRow("ignore in file twice") << QStringLiteral("Ignore in file") << 2 << 2 << 2;
    // The global list announces itself, then the popup forwards.
    QTest::newRow("ignore always") << QStringLiteral("Ignore always") << 1 << 0 << 2;
}

void TestGPopupIcon::buttonPressesReachTheOwner()
{
    QFETCH(QString, caption);
    QFETCH(int, presses);
    QFETCH(int, keysInDocument);
    QFETCH(int, validations);
    owner->validateWithoutCounting();
    QPointer<GValidatingPopup> popup = openPopup(owner->icon);
    QVERIFY(popup);
    QPushButton *button = buttonWithText(popup, caption);
    QVERIFY(button);

    for (int press = 0; press < presses; ++press)
        QTest::mouseClick(button, Qt::LeftButton);
    // The presses have validated nothing yet, as their effect waits for the event loop. That also
    // keeps the button alive for the second press of the loop above.
    QCOMPARE(owner->validations, 0);
    QTRY_COMPARE(owner->validations, validations);
    QTRY_VERIFY(!popup);

    const QStringList listed = owner->document.property(documentIgnoreListProperty).toStringList();
    QCOMPARE(listed.count(documentKey), keysInDocument);
    // The key is now in one of the two ignore lists, so the same issue handed over again leaves
    // nothing to show.
    QVERIFY(!owner->icon->isVisible());
    QVERIFY(!owner->icon->hasIssues());
}

void TestGPopupIcon::linkHidesPopupAndOpensIt()
{
    // Has to exist before the link is activated, so that the address is recorded.
    UrlRecorder recorder({QStringLiteral("https")});
    owner->validateWithoutCounting();
    GValidatingPopup *popup = openPopup(owner->icon);
    QVERIFY(popup);

    // Emitting the label's signal directly avoids having to find the link's position in the
    // rendered text.
    Q_EMIT popup->findChild<QLabel *>()->linkActivated(QStringLiteral("https://example.org/help"));
    QVERIFY(!popup->isVisible());
    QCOMPARE(recorder.opened(), QStringList {QStringLiteral("https://example.org/help")});
}

void TestGPopupIcon::buttonsStandRightInIssueOrder()
{
    owner->validateWithoutCounting();
    GValidatingPopup *popup = openPopup(owner->icon);
    QVERIFY(popup);
    QPushButton *inFile = buttonWithText(popup, QStringLiteral("Ignore in file"));
    QPushButton *always = buttonWithText(popup, QStringLiteral("Ignore always"));
    QVERIFY(inFile && always);

    QVERIFY(inFile->geometry().right() < always->geometry().left());
    const QWidget *row = always->parentWidget();
    // QRect::right is left + width - 1, so a button flush with the edge gives 1: in a row 200 wide
    // it ends at 199. The limit of 10 leaves room for a small margin.
    QVERIFY(row->width() - always->geometry().right() < 10);
}

void TestGPopupIcon::toolTipsAreSwallowed()
{
    owner->icon->setToolTip(QStringLiteral("never shown"));
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), owner->icon->mapToGlobal(QPoint(1, 1)));
    // True means that the event was handled. The empty text below shows that no tool tip came up
    // despite the one set on the icon.
    QVERIFY(QApplication::sendEvent(owner->icon, &help));
    QVERIFY(QToolTip::text().isEmpty());
}

VELTRANE_TEST_WIDGETS_MAIN(TestGPopupIcon)
#include "tst_gpopupicon.moc"
