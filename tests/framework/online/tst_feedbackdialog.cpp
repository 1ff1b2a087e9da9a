/*
 * Drives the feedback and crash report dialog as a user would and checks what reaches a local
 * HTTPS server and what the user sees. main() registers a URL provider whose address the tests can
 * change, then runs one test object that holds the server and the log capture. init() restores the
 * address, an "OK" route, the request list and the stored mail address before each test or data
 * row. A typical test fills a form through the field helpers, starts a timer that answers modal
 * boxes, sends, waits for the outcome and then compares the recorded request, flattened into
 * "path=text" lines, with an expected list.
 */
#include "dependencyregistry.h"
#include "feedbackdialog.h"
#include "gapplicationaddons.h"
#include "gcrashlogcollectorimpl.h"
#include "gsettings.h"
#include "gurlprovider.h"
#include "hostiletexts.h"
#include "logcapture.h"
#include "loopbackserver.h"
#include "onlinemessagebox.h"
#include "reportpendingcrashlogs.h"
#include "systeminquiry.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDomDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Used both for the route on the server and for the endpoint the form posts to; the two have to
// agree or the posts find no route.
const QString feedbackPath = QStringLiteral("/api/feedback");

// Sends every message to the address the test sets.
class LoopbackUrlProvider : public GUrlProvider
{
public:
    LoopbackUrlProvider() : GUrlProvider(QStringLiteral("Veltrane")) { }
    // Reads the member on each call, so a test can point the form elsewhere without registering a
    // new provider.
    QUrl feedbackUrl() const override { return endpoint; }
    QUrl supportUrl() const override { return QUrl(QStringLiteral("https://help.test/kb")); }

    // Set by init() to the trusted HTTPS listener. Tests overwrite it with an empty URL or the
    // untrusted listener, and the next init() undoes that.
    QUrl endpoint;
};

// Joins the Qt application and the add-ons in one object, so that the add-ons can be reached from
// QCoreApplication::instance() by a cross cast.
class FeedbackTestApplication : public QApplication, public GApplicationAddons
{
public:
    FeedbackTestApplication(int &argc, char **argv)
        : QApplication(argc, argv),
          GApplicationAddons(QStringLiteral("Veltrane"), QStringLiteral("vn"))
    {
    }
};

LoopbackUrlProvider *urlProvider()
{
    // QCoreApplication and GApplicationAddons are unrelated bases, so only a dynamic_cast gets
    // from one to the other. The static_cast below relies on main() having registered a
    // LoopbackUrlProvider.
    auto *addons = dynamic_cast<GApplicationAddons *>(QCoreApplication::instance());
    return static_cast<LoopbackUrlProvider *>(addons->urlProvider().data());
}

// Answers modal boxes as they appear, from a timer: message boxes with the
// chosen button and, when asked, a modal feedback form by sending it once.
// Records "title|text" of each box.
class ModalAnswerer : public QObject
{
public:
    // The chosen button applies to each box for the lifetime of the object. Create the answerer
    // before the call that may open a box, because that call can block in the box's own event
    // loop.
    explicit ModalAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : m_answer(answer)
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::answer);
        // The timer also fires inside the nested event loop of a modal dialog, which is what lets
        // a blocked call be answered from the same thread.
        m_timer.start(10);
    }

    // The three lists grow together: index i in each of them describes the same box.
    QStringList boxes;
    QList<bool> boxHadParent;
    QList<Qt::TextFormat> boxFormats;
    // While false, a modal feedback form is left open and only message boxes are answered.
    bool sendForms = false;

private:
    void answer()
    {
        // Looks at one modal widget per tick; a box that opens after this one is closed is picked
        // up by a later tick.
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // A box that is not on screen yet is left for a later tick, so nothing is recorded or
            // clicked too early.
            if (!box->isVisible())
                return;
            // Everything is recorded before the click, since the click ends the box and its
            // properties may not be readable afterwards.
            boxes.append(box->windowTitle() + QLatin1Char('|') + box->text());
            boxHadParent.append(box->parentWidget() != nullptr);
            boxFormats.append(box->textFormat());
            // A box without the chosen button, such as one with only "Ok" when the answer is No,
            // gets its first button clicked, so it cannot block the test.
            QAbstractButton *button = box->button(m_answer);
            (button ? button : box->buttons().constFirst())->click();
        } else if (auto *form = qobject_cast<FeedbackDialog *>(modal); form && sendForms) {
            // The form stays modal while its request is under way and the timer ticks every 10 ms;
            // without this check one form would be sent again and again.
            if (form != m_sentForm) {
                m_sentForm = form;
                form->accept();
            }
        }
    }

    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
    // A guarded pointer becomes null when the form is deleted, so a later form that happens to get
    // the same address still counts as new.
    QPointer<FeedbackDialog> m_sentForm;
};

// Leaf elements as "path=text", empty elements as "path/", in document order.
void flatten(const QDomElement &element, const QString &path, QStringList &out)
{
    // The root has no parent path and starts the chain: a topic element in support in feedback
    // becomes "feedback/support/topic".
    const QString here = path.isEmpty() ? element.tagName() : path + '/' + element.tagName();
    QDomElement child = element.firstChildElement();
    // Only elements without child elements give a line; text that stands beside child elements is
    // not reported.
    if (child.isNull()) {
        out.append(element.text().isEmpty() && !element.hasChildNodes() ? here + '/'
                                                                         : here + '=' + element.text());
        return;
    }
    for (; !child.isNull(); child = child.nextSiblingElement())
        flatten(child, here, out);
}

// Fails the test when the body is not well-formed.
QStringList parsedElements(const QByteArray &body, QString *error)
{
    // On a parse error the list is empty and the message lands in error, so callers that compare
    // the list also fail; the error text then says why.
    QDomDocument document;
    if (!document.setContent(body, error))
        return {};
    QStringList out;
    flatten(document.documentElement(), QString(), out);
    return out;
}

// Builds the lines that documents of different kinds share, in the order the form writes them.
// Tests compare whole lists, so the order here is part of what is checked. The additional lines
// must be given as full paths.
QStringList commonElements(const QString &mail, const QStringList &additional,
                           const QString &type)
{
    // The name and version must match what main() sets on the application, and the system
    // description is taken from the running machine.
    QStringList out {"feedback/os=" + SystemInquiry::instance()->osDescription(),
                     mail.isEmpty() ? QStringLiteral("feedback/mail/") : "feedback/mail=" + mail,
                     "feedback/appName=Veltrane", "feedback/appVersion=2.1.0"};
    // Without extra items the document still holds the additional element, but empty; with items
    // the line for the empty element has no place.
    if (additional.isEmpty())
        out.append(QStringLiteral("feedback/additional/"));
    out += additional;
    out.append("feedback/type=" + type);
    return out;
}

// Zero or fewer times gives an empty list.
QStringList repeated(const QString &text, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out.append(text);
    return out;
}

using FormSteps = std::function<void(FeedbackDialog &)>;

// Finds a child widget by type and object name. A wrong name or type ends the whole run through
// qFatal() instead of handing a null pointer to the caller, so the result can be used unchecked.
template<typename T> T *field(FeedbackDialog &dialog, const char *name)
{
    auto *widget = dialog.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no field %s", name);
    return widget;
}

// Tabs are addressed by position: 0 is feedback, 1 question, 2 feature and 3 bug. Reordering the
// tabs in the form breaks the tests that pass these numbers.
void chooseTab(FeedbackDialog &dialog, int tab)
{
    field<QTabWidget>(dialog, "tabWidget")->setCurrentIndex(tab);
}

// Line edits are tried first, and a name that belongs to neither kind of widget ends the run in
// field().
void type(FeedbackDialog &dialog, const char *name, const QString &text)
{
    if (auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(name))) {
        // Key clicks insert at the cursor and so add to text already there, whereas setPlainText()
        // below replaces it. Clear a line edit first if it may hold something.
        QTest::keyClicks(edit, text);
        return;
    }
    field<QTextEdit>(dialog, name)->setPlainText(text);
}

void includeMail(FeedbackDialog &dialog, const QString &address)
{
    // The box must be ticked before typing: the address field is disabled until then, and a
    // disabled widget takes no key presses.
    field<QCheckBox>(dialog, "includeMail")->setChecked(true);
    auto *edit = field<QLineEdit>(dialog, "mailAddress");
    // The field may be filled from the settings; without clearing it the typed address would be
    // joined to the old one.
    edit->clear();
    QTest::keyClicks(edit, address);
}

} // namespace

// Both types are used as test data columns, which QTest can store and fetch only when they are
// known to the meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FormSteps)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

// The feedback form against the HTTPS listener of a loopback server: what
// enables "Send", the document of every kind, the service's answers,
// redirects, characters XML cannot hold, TLS failures and crash reports.
class TestFeedbackDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sendButtonFollowsTheCurrentTab_data();
    void sendButtonFollowsTheCurrentTab();
    void withoutAnAddressTheFormSaysSoAndTakesNothing_data();
    void withoutAnAddressTheFormSaysSoAndTakesNothing();
    void postsTheDocumentOfEachKind_data();
    void postsTheDocumentOfEachKind();
    void asksForTheAddressOnRequestTabs_data();
    void asksForTheAddressOnRequestTabs();
    void mailAddressIsTrimmedAndStored();
    void consentNoteNamesTheExtraItems_data();
    void consentNoteNamesTheExtraItems();
    void serviceAnswerDecidesTheOutcome_data();
    void serviceAnswerDecidesTheOutcome();
    void longAnswerIsShownAsAnExcerpt();
    void redirectsStayOnTheEndpointsHttpsOrigin_data();
    void redirectsStayOnTheEndpointsHttpsOrigin();
    void charactersXmlCannotHoldBecomeReplacements();
    void untrustedCertificateFailsAndIsLogged();
    void crashReportIsSentFromTheStartUpFlow();
    void platformCollectorShowsNothing();
    void everyPageShowsItsIllustration();
    void hostileAnswersShowWithinTheRules_data();
    void hostileAnswersShowWithinTheRules();

private:
    // Returns the first recorded request. A count other than one prints a warning but does not
    // fail the test by itself, and with no request a default one comes back, which the caller's
    // comparisons then reject.
    LoopbackRequest onlyRequest();

    // Shared by all tests and started once in initTestCase(); init() empties the request list and
    // resets the main route between tests.
    LoopbackServer m_server;
    LogCapture m_log;
};

// Runs once before any test or data function, so data functions may already ask the server for its
// URLs.
void TestFeedbackDialog::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Connections that are given no configuration of their own take the default one, which is how
    // the dialog comes to accept the server's test certificate without being changed for the test.
    QSslConfiguration::setDefaultConfiguration(m_server.trustingConfiguration());
    QVERIFY(m_log.start());
    // Links are recorded, never opened.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "deleteLater");
}

// Runs before each data row as well, so a row starts with the default endpoint and no recorded
// requests, whatever the previous row did.
void TestFeedbackDialog::init()
{
    urlProvider()->endpoint = m_server.url(LoopbackServer::Https, feedbackPath);
    m_server.setRoute(feedbackPath, LoopbackResponse {200, {}, "OK", 0, false});
    m_server.clearRequests();
    // Several tests store an address; left in place, it would fill the mail field of later forms.
    GSettings().setFeedbackMail(QString());
    // The text is dropped on purpose, so that a test finds only log lines from its own run.
    m_log.take();
}

void TestFeedbackDialog::cleanup()
{
    // Takes back the collector installed by the crash report test. The test after it needs the
    // platform's own collector and would otherwise be handed the invented logs.
    setCrashLogCollectorFactory({});
}

LoopbackRequest TestFeedbackDialog::onlyRequest()
{
    const QList<LoopbackRequest> requests = m_server.requests();
    if (requests.size() != 1)
        qWarning("expected one request, got %d", int(requests.size()));
    return requests.isEmpty() ? LoopbackRequest() : requests.constFirst();
}

// The rows fix the rule: one field of the current tab with something other than white space is
// enough, whichever field it is.
void TestFeedbackDialog::sendButtonFollowsTheCurrentTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("feedback empty") << 0 << "message" << "" << false;
    // Space, line break and tab together still count as no message.
    QTest::newRow("feedback blanks") << 0 << "message" << " \n\t" << false;
    QTest::newRow("feedback message") << 0 << "message" << "Nice" << true;
    QTest::newRow("question topic only") << 1 << "questionTopic" << "Export" << true;
    QTest::newRow("question blanks only") << 1 << "questionTopic" << "   " << false;
    QTest::newRow("question text") << 1 << "question" << "How?" << true;
    QTest::newRow("feature topic") << 2 << "featureTopic" << "Snap" << true;
    QTest::newRow("feature request") << 2 << "request" << "Snapping" << true;
    QTest::newRow("feature blanks") << 2 << "request" << "  " << false;
    QTest::newRow("bug topic") << 3 << "bugTopic" << "Crash" << true;
    QTest::newRow("bug expected") << 3 << "expected" << "It works" << true;
    QTest::newRow("bug reproduce") << 3 << "reproduce" << "Click" << true;
    QTest::newRow("bug blanks") << 3 << "reproduce" << "\n" << false;
    // The message belongs to tab 0 but tab 3 is in front, so "Send" must stay disabled although
    // the form holds text.
    QTest::newRow("text on another tab") << 3 << "message" << "Nice" << false;
}

void TestFeedbackDialog::sendButtonFollowsTheCurrentTab()
{
    QFETCH(int, tab);
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(bool, enabled);

    FeedbackDialog dialog(nullptr);
    auto *send = field<QPushButton>(dialog, "sendButton");
    // A new form has nothing to send, so a row that expects "enabled" proves that typing made the
    // difference.
    QVERIFY(!send->isEnabled());
    // Typed on the tab first; the rule is checked again when the tab changes.
    chooseTab(dialog, tab);
    type(dialog, qPrintable(fieldName), text);
    QCOMPARE(send->isEnabled(), enabled);
    // Any other tab will do; leaving and coming back makes the form work out the state anew, and
    // it must reach the same answer as while typing.
    chooseTab(dialog, tab == 0 ? 1 : 0);
    chooseTab(dialog, tab);
    QCOMPARE(send->isEnabled(), enabled);
}

void TestFeedbackDialog::withoutAnAddressTheFormSaysSoAndTakesNothing_data()
{
    QTest::addColumn<bool>("crashReport");

    QTest::newRow("feedback") << false;
    QTest::newRow("crash report") << true;
}

void TestFeedbackDialog::withoutAnAddressTheFormSaysSoAndTakesNothing()
{
    QFETCH(bool, crashReport);
    // An empty URL stands for a build without a feedback address. It is set before the form is
    // created, as the form may look it up while it is being built.
    urlProvider()->endpoint = QUrl();
    // The fourth argument is the crash log. A text there makes the dialog a crash report, a null
    // string the ordinary form with tabs.
    FeedbackDialog dialog(nullptr, {}, {}, crashReport ? QStringLiteral("log") : QString());
    // A child widget counts as visible only when its window is shown, so the check on the notice
    // needs this call.
    dialog.show();
    const auto *notice = dialog.findChild<QLabel *>(QStringLiteral("cannotSendNotice"));
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QVERIFY2(notice->text().startsWith(QStringLiteral("This build cannot send feedback")),
             qPrintable(notice->text()));
    QVERIFY(!field<QPushButton>(dialog, "sendButton")->isEnabled());
    QVERIFY(!field<QCheckBox>(dialog, "includeMail")->isEnabled());
    // The two forms have different text fields, and looking for the wrong one would end the run in
    // field().
    const char *input = crashReport ? "description" : "message";
    QVERIFY(!field<QTextEdit>(dialog, input)->isEnabled());
}

// Each row gives the steps that fill the form, the extra fields handed to it and the full list of
// elements expected in the posted document.
void TestFeedbackDialog::postsTheDocumentOfEachKind_data()
{
    QTest::addColumn<FormSteps>("fill");
    QTest::addColumn<QVariantMap>("extraFields");
    QTest::addColumn<QStringList>("expected");

    const QStringList exporter {"feedback/additional/key=lastExporter",
                                "feedback/additional/value=Generic XML"};
    // The expected text holds the plain characters, since the XML parser undoes the escaping. A
    // form that wrote "<tool>" unescaped would fail to parse or give a different list.
    QTest::newRow("feedback")
        << FormSteps([](FeedbackDialog &d) { type(d, "message", "Great <tool> & more\nline"); })
        << QVariantMap {{"lastExporter", "Generic XML"}}
        << commonElements("me@test.org", exporter, "feedback")
            + QStringList {"feedback/feedback/message=Great <tool> & more\nline"};
    // The space after "Export" is expected back: topics are sent as typed, unlike the mail
    // address, which is trimmed.
    QTest::newRow("question")
        << FormSteps([](FeedbackDialog &d) {
               chooseTab(d, 1);
               type(d, "questionTopic", "Export ");
               type(d, "question", "Where?");
           })
        << QVariantMap()
        << commonElements("me@test.org", {}, "question")
            + QStringList {"feedback/support/question=Where?", "feedback/support/topic=Export "};
    // QVariantMap is ordered by key, so beta comes before count in the document although count is
    // given first. The values arrive as text, true as "true" and 3 as "3".
    QTest::newRow("feature")
        << FormSteps([](FeedbackDialog &d) {
               chooseTab(d, 2);
               type(d, "featureTopic", "Grid");
               type(d, "request", "A finer grid");
               field<QComboBox>(d, "urgency")->setCurrentIndex(2);
           })
        << QVariantMap {{"count", 3}, {"beta", true}}
        << commonElements("me@test.org",
                          {"feedback/additional/key=beta", "feedback/additional/value=true",
                           "feedback/additional/key=count", "feedback/additional/value=3"},
                          "feature")
            + QStringList {"feedback/feature/request=A finer grid",
                           "feedback/feature/urgency=Deal breaker",
                           "feedback/feature/topic=Grid"};
    QTest::newRow("bug, critical")
        << FormSteps([](FeedbackDialog &d) {
               chooseTab(d, 3);
               type(d, "expected", "A shape");
               type(d, "reproduce", "Trace");
               type(d, "bugTopic", "Tracer");
               field<QCheckBox>(d, "critical")->setChecked(true);
           })
        << QVariantMap()
        << commonElements("me@test.org", {}, "bug")
            + QStringList {"feedback/bug/expected=A shape", "feedback/bug/reproduce=Trace",
                           "feedback/bug/critical=yes", "feedback/bug/topic=Tracer"};
    // Fields left blank are still part of the document as empty elements, and an unticked box is
    // written as "no" instead of being left out.
    QTest::newRow("bug, not critical")
        << FormSteps([](FeedbackDialog &d) {
               chooseTab(d, 3);
               type(d, "bugTopic", "Tracer");
           })
        << QVariantMap()
        << commonElements("me@test.org", {}, "bug")
            + QStringList {"feedback/bug/expected/", "feedback/bug/reproduce/",
                           "feedback/bug/critical=no", "feedback/bug/topic=Tracer"};
}

void TestFeedbackDialog::postsTheDocumentOfEachKind()
{
    QFETCH(FormSteps, fill);
    QFETCH(QVariantMap, extraFields);
    QFETCH(QStringList, expected);

    FeedbackDialog dialog(nullptr, extraFields, {});
    dialog.show();
    fill(dialog);
    // With an address given, the form has no reason to ask for one, which the check for no boxes
    // further down relies on.
    includeMail(dialog, QStringLiteral("me@test.org"));
    ModalAnswerer answerer;
    field<QPushButton>(dialog, "sendButton")->click();
    // The answer arrives through the event loop, so the result is polled until it changes or the
    // time runs out.
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(answerer.boxes.isEmpty());

    const LoopbackRequest request = onlyRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, feedbackPath);
    QVERIFY(request.secure);
    QCOMPARE(request.header("Content-Type"), QByteArray("text/xml"));
    // The parsed list shows neither the declaration nor attributes, so those are checked on the
    // raw bytes.
    QVERIFY2(request.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
             request.body.constData());
    QVERIFY(request.body.contains("<feedback version=\"1.0\">"));
    QString error;
    // Compares the whole list, so an element that is missing, added or out of order fails the row.
    QCOMPARE(parsedElements(request.body, &error), expected);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// The posted column tells which of the two outcomes to check: Ok returns to the form so that the
// address can be added, No sends the message without it.
void TestFeedbackDialog::asksForTheAddressOnRequestTabs_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("posted");

    QTest::newRow("feedback never asks") << 0 << QMessageBox::Ok << false << true;
    QTest::newRow("question, add the address") << 1 << QMessageBox::Ok << true << false;
    QTest::newRow("question, send without") << 1 << QMessageBox::No << true << true;
    QTest::newRow("feature, add the address") << 2 << QMessageBox::Ok << true << false;
    QTest::newRow("bug, send without") << 3 << QMessageBox::No << true << true;
}

void TestFeedbackDialog::asksForTheAddressOnRequestTabs()
{
    QFETCH(int, tab);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asked);
    QFETCH(bool, posted);

    FeedbackDialog dialog(nullptr);
    dialog.show();
    chooseTab(dialog, tab);
    // Fills one field on each tab, so that whichever tab is current has something to send and the
    // loop needs no table of tabs and fields.
    for (const char *name : {"message", "questionTopic", "featureTopic", "bugTopic"})
        type(dialog, name, QStringLiteral("text"));
    // Must exist before accept(), which may open the question and wait in it.
    ModalAnswerer answerer(answer);
    dialog.accept();

    if (posted) {
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QString error;
        QVERIFY(parsedElements(onlyRequest().body, &error).contains("feedback/mail/"));
    } else {
        // Choosing Ok ticks the box for the user and thereby opens the address field. Nothing is
        // polled here: the question has been answered by the time accept() returns.
        QVERIFY(field<QCheckBox>(dialog, "includeMail")->isChecked());
        QVERIFY(field<QLineEdit>(dialog, "mailAddress")->isEnabled());
        // Rejected is zero, the value a dialog holds before it finishes, so this says that the
        // form was not accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(m_server.requests().isEmpty());
    }
    const QStringList expectedBoxes = asked
        ? QStringList {"Please add your mail address|Please consider adding your mail address so "
                       "I can answer your request."}
        : QStringList();
    QCOMPARE(answerer.boxes, expectedBoxes);
}

void TestFeedbackDialog::mailAddressIsTrimmedAndStored()
{
    // Stored before the form is created, so that the form can start with it.
    GSettings().setFeedbackMail(QStringLiteral("old@test.org"));
    FeedbackDialog dialog(nullptr);
    dialog.show();
    auto *address = field<QLineEdit>(dialog, "mailAddress");
    QCOMPARE(address->text(), QStringLiteral("old@test.org"));
    // The stored address is shown but not in use until the box is ticked.
    QVERIFY(!address->isEnabled());
    type(dialog, "message", QStringLiteral("Hello"));

    // Unchecked: nothing is sent or stored.
    dialog.accept();
    // The same form is sent three times, so the number of requests is awaited: the result may
    // already be Accepted from an earlier round.
    QTRY_COMPARE(m_server.requests().size(), 1);
    QString error;
    QVERIFY(parsedElements(m_server.requests().at(0).body, &error).contains("feedback/mail/"));

    includeMail(dialog, QStringLiteral("  new@test.org \t"));
    // Typing alone must not change the settings; the new address is stored only by sending.
    QCOMPARE(GSettings().feedbackMail(), QStringLiteral("old@test.org"));
    dialog.accept();
    QTRY_COMPARE(m_server.requests().size(), 2);
    QVERIFY(parsedElements(m_server.requests().at(1).body, &error)
                .contains("feedback/mail=new@test.org"));
    QCOMPARE(GSettings().feedbackMail(), QStringLiteral("new@test.org"));

    // The box is still ticked but the field is empty: the message goes out without an address and
    // the stored one is kept, not overwritten with nothing.
    address->clear();
    dialog.accept();
    QTRY_COMPARE(m_server.requests().size(), 3);
    QVERIFY(parsedElements(m_server.requests().at(2).body, &error).contains("feedback/mail/"));
    QCOMPARE(GSettings().feedbackMail(), QStringLiteral("new@test.org"));

    field<QCheckBox>(dialog, "includeMail")->setChecked(false);
    QVERIFY(!address->isEnabled());
}

// The names follow "operating system" in the given order, separated by commas. With "exporter" and
// "a<b>" the bracket reads "operating system, exporter, a&lt;b&gt;".
void TestFeedbackDialog::consentNoteNamesTheExtraItems_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << QStringList() << "operating system) is sent to and stored by";
    QTest::newRow("exporter") << QStringList {"exporter"}
                              << "operating system, exporter) is sent to and stored by";
    // The note is rich text because of its link, so a name has to be escaped or it would be taken
    // for a tag.
    QTest::newRow("two, escaped") << QStringList {"exporter", "a<b>"}
                                  << "operating system, exporter, a&lt;b&gt;) is sent";
}

void TestFeedbackDialog::consentNoteNamesTheExtraItems()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);

    FeedbackDialog dialog(nullptr, {}, names);
    const QString note = field<QLabel>(dialog, "consentNote")->text();
    QVERIFY2(note.contains(expected), qPrintable(note));
    QVERIFY(note.startsWith(
        "By clicking 'Send' you agree that the data entered above (including application name "
        "and version, operating system"));
    QVERIFY(note.contains(
        "Brevantic GmbH for the purpose of answering your request. The data is transmitted "
        "through an encrypted internet connection and  processed according to our <a href='"));
    QVERIFY(note.endsWith(
        "'>privacy policy</a>. You can withdraw your consent at any time with effect for the "
        "future."));
}

// With status 200, an answer that is empty or "OK" after trimming means success; other text is a
// refusal and is shown. The box column is only the beginning of the expected "title|text", and the
// last column says whether the box has a parent widget.
void TestFeedbackDialog::serviceAnswerDecidesTheOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("boxOnDialog");

    QTest::newRow("OK") << 200 << QByteArray("OK") << true << QString() << false;
    QTest::newRow("OK with blanks") << 200 << QByteArray(" \r\nOK\n ") << true << QString()
                                    << false;
    QTest::newRow("empty") << 200 << QByteArray() << true << QString() << false;
    // The comparison respects case, so "ok" is a refusal.
    QTest::newRow("lower case") << 200 << QByteArray("ok") << false
                                << "Sending message failed|ok" << true;
    QTest::newRow("other text") << 200 << QByteArray(" Quota exceeded ") << false
                                << "Sending message failed|Quota exceeded" << true;
    QTest::newRow("markup") << 200 << QByteArray("<b>Busy</b><img src=\"/dev/zero\">") << false
                            << "Sending message failed|<b>Busy</b><img src=\"/dev/zero\">" << true;
    // The status outweighs the body: even "OK" fails with 500. The text after the title is left
    // open, because only the title is compared here.
    QTest::newRow("server error") << 500 << QByteArray("OK") << false
                                  << "Sending message failed|" << false;
    // A NUL ends no answer early: what follows it is read too.
    const QByteArray nul(1, '\0');
    // The byte is built by count, since a NUL inside a plain string literal would end the
    // conversion to QByteArray. Here a reader that stopped at it would see an empty answer and
    // report success.
    QTest::newRow("a NUL before a refusal")
        << 200 << nul + "The service refused the message" << false << "Sending message failed|"
        << true;
    // Cut at the NUL, this would read as "OK"; the row makes sure that the rest is taken into
    // account.
    QTest::newRow("OK, a NUL and more") << 200 << "OK" + nul + "but not stored" << false
                                        << "Sending message failed|" << true;
    QTest::newRow("a NUL alone") << 200 << nul << false << "Sending message failed|" << true;
}

void TestFeedbackDialog::serviceAnswerDecidesTheOutcome()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    QFETCH(bool, boxOnDialog);

    m_server.setRoute(feedbackPath, LoopbackResponse {status, {}, body, 0, false});
    FeedbackDialog dialog(nullptr);
    dialog.show();
    type(dialog, "message", QStringLiteral("Hi"));
    ModalAnswerer answerer;
    dialog.accept();
    // accept() returns while the request is still under way, so the progress window can be
    // inspected here before the event loop has handled the answer.
    auto *sending = dialog.findChild<QDialog *>(QStringLiteral("sendingWindow"));
    QVERIFY(sending && sending->isVisible());

    if (accepted) {
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(answerer.boxes.isEmpty());
    } else {
        QTRY_COMPARE(answerer.boxes.size(), 1);
        // Compares only the beginning, which lets rows leave the text open and name just the
        // title.
        QVERIFY2(answerer.boxes.at(0).startsWith(box), qPrintable(answerer.boxes.at(0)));
        QCOMPARE(answerer.boxHadParent.at(0), boxOnDialog);
        // The service's words are shown as text, never as markup.
        QCOMPARE(answerer.boxFormats.at(0), Qt::PlainText);
        // After a failure the form stays open with its message, so that the user can try again
        // without typing it anew.
        QVERIFY(dialog.isVisible());
        QCOMPARE(field<QTextEdit>(dialog, "message")->toPlainText(), QStringLiteral("Hi"));
    }
    // The progress window has to go in both outcomes; left open, it would suggest that sending
    // goes on.
    QVERIFY(!sending->isVisible());
}

// Four megabytes of plain text in answer: the box shows their start, the log
// the whole.
void TestFeedbackDialog::longAnswerIsShownAsAnExcerpt()
{
    QByteArray answer;
    for (int line = 1; answer.size() < 4000000; ++line)
        answer += "Line " + QByteArray::number(line) + ' ' + QByteArray(90, 'x') + '\n';
    // Marks the last bytes of the answer. Finding it in the log shows that the log was not cut,
    // while the box must end in an ellipsis instead.
    answer += "the end";
    m_server.setRoute(feedbackPath, LoopbackResponse {200, {}, answer, 0, false});
    FeedbackDialog dialog(nullptr);
    dialog.show();
    type(dialog, "message", QStringLiteral("Hi"));
    ModalAnswerer answerer;
    m_log.take();
    dialog.accept();

    // Gives a large answer 20 seconds to arrive and be handled, more than the default of the plain
    // macro.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.boxes.size(), 1, 20000);
    const QString box = answerer.boxes.at(0);
    QVERIFY2(box.startsWith("Sending message failed|Line 1 " + QString(90, QLatin1Char('x')) + '\n'),
             qPrintable(box));
    QVERIFY(box.endsWith(QChar(0x2026)));
    // The characters, a line break after each line and the mark of the cut.
    QVERIFY(box.size() <= QStringLiteral("Sending message failed|").size()
                + OnlineMessageBox::excerptCharacters + OnlineMessageBox::excerptLines + 1);
    QVERIFY(m_log.take().contains(QStringLiteral("the end")));
    QVERIFY(dialog.isVisible());
}

// A redirect is followed only when scheme, host and port stay those of the endpoint. The paths
// column lists the requests the server should see, so a refused redirect leaves just the first
// one.
void TestFeedbackDialog::redirectsStayOnTheEndpointsHttpsOrigin_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("same origin, relative")
        << "/api/feedback2" << QStringList {"/api/feedback", "/api/feedback2"} << true;
    QTest::newRow("same origin, absolute")
        << m_server.url(LoopbackServer::Https, "/api/feedback2").toString()
        << QStringList {"/api/feedback", "/api/feedback2"} << true;
    // Differs from the accepted address only in its host name, so the refusal can have no other
    // cause than the host.
    QUrl otherHost = m_server.url(LoopbackServer::Https, "/api/feedback2");
    otherHost.setHost(QStringLiteral("localhost"));
    QTest::newRow("another host")
        << otherHost.toString() << QStringList {"/api/feedback"} << false;
    QTest::newRow("plain http on the same host")
        << m_server.url(LoopbackServer::Http, "/api/feedback2").toString()
        << QStringList {"/api/feedback"} << false;
    QTest::newRow("another port on the same host")
        << m_server.url(LoopbackServer::UntrustedHttps, "/api/feedback2").toString()
        << QStringList {"/api/feedback"} << false;
    // The route points to itself. The first post and then one for each permitted redirect arrive:
    // with a limit of 5, for example, that would be 6 requests before the form gives up.
    QTest::newRow("loop")
        << "/api/feedback"
        << repeated(feedbackPath, FeedbackDialog::maximumRedirects + 1) << false;
}

void TestFeedbackDialog::redirectsStayOnTheEndpointsHttpsOrigin()
{
    QFETCH(QString, location);
    QFETCH(QStringList, paths);
    QFETCH(bool, accepted);

    m_server.setRoute(feedbackPath, LoopbackResponse::redirect(location.toUtf8()));
    // The target answers "OK", so a redirect that was wrongly followed on this server would end in
    // success and be noticed.
    m_server.setRoute(QStringLiteral("/api/feedback2"), LoopbackResponse {200, {}, "OK", 0, false});
    FeedbackDialog dialog(nullptr);
    dialog.show();
    type(dialog, "message", QStringLiteral("Follow me"));
    includeMail(dialog, QStringLiteral("me@test.org"));
    ModalAnswerer answerer;
    dialog.accept();

    if (accepted) {
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    } else {
        QTRY_COMPARE(answerer.boxes.size(), 1);
        QVERIFY2(answerer.boxes.at(0).startsWith("Sending message failed|"),
                 qPrintable(answerer.boxes.at(0)));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    // Nothing further arrives after the outcome.
    QCoreApplication::processEvents();
    QStringList seen;
    for (const LoopbackRequest &request : m_server.requests()) {
        seen.append(request.path);
        QVERIFY(request.secure);
        // The complete document must arrive at each station; a redirect that turned the post into
        // a request without a body would fail here.
        QCOMPARE(request.body, m_server.requests().at(0).body);
    }
    QCOMPARE(seen, paths);
}

void TestFeedbackDialog::charactersXmlCannotHoldBecomeReplacements()
{
    // Holds four characters that XML 1.0 does not allow: NUL, a vertical tab, U+FFFF and half of a
    // surrogate pair. The tab between b and c is allowed and has to survive.
    const QString unsafe = QStringLiteral("a") + QChar(0) + QChar(0x0b) + QChar(0xffff)
        + QChar(0xd800) + QStringLiteral("b\tc");
    // One U+FFFD for each forbidden character, so the length stays the same and nothing vanishes
    // silently.
    const QString replaced = QStringLiteral("a\uFFFD\uFFFD\uFFFD\uFFFDb\tc");

    // The key of an extra field carries a control character too, as keys are written into the
    // document just like values.
    FeedbackDialog form(nullptr, {{QStringLiteral("key") + QChar(1), unsafe}}, {});
    form.show();
    chooseTab(form, 1);
    // Set directly and not through type(), because a line edit does not insert control characters
    // that come as key presses.
    field<QLineEdit>(form, "questionTopic")->setText(unsafe);
    includeMail(form, QStringLiteral("me@test.org"));
    form.accept();
    QTRY_COMPARE(form.result(), int(QDialog::Accepted));
    QString error;
    QStringList elements = parsedElements(onlyRequest().body, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(elements.contains("feedback/support/topic=" + replaced));
    QVERIFY(elements.contains("feedback/additional/key=key\uFFFD"));
    QVERIFY(elements.contains("feedback/additional/value=" + replaced));

    // The second form posts to the same route, and onlyRequest() would otherwise return the
    // document of the first.
    m_server.clearRequests();
    // The characters 01, 02, 1F and U+FFFE must be replaced, while the carriage return and line
    // feed belong to the log and must come back unchanged.
    const QString log = QStringLiteral("Thread 0\x01\x02 crashed\x1f\r\n") + QChar(0xfffe);
    FeedbackDialog crash(nullptr, {}, {}, log);
    crash.show();
    crash.accept();
    QTRY_COMPARE(crash.result(), int(QDialog::Accepted));
    const QByteArray body = onlyRequest().body;
    elements = parsedElements(body, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QDomDocument document;
    document.setContent(body);
    QCOMPARE(document.documentElement().firstChildElement("crash").firstChildElement("log").text(),
             QStringLiteral("Thread 0\uFFFD\uFFFD crashed\uFFFD\r\n\uFFFD"));
}

void TestFeedbackDialog::untrustedCertificateFailsAndIsLogged()
{
    // This listener shows a certificate that the default configuration from initTestCase() does
    // not trust.
    urlProvider()->endpoint = m_server.url(LoopbackServer::UntrustedHttps, feedbackPath);
    FeedbackDialog dialog(nullptr);
    dialog.show();
    type(dialog, "message", QStringLiteral("Hi"));
    ModalAnswerer answerer;
    dialog.accept();
    QTRY_COMPARE(answerer.boxes.size(), 1);
    QVERIFY2(answerer.boxes.at(0).startsWith("Sending message failed|"),
             qPrintable(answerer.boxes.at(0)));
    QVERIFY(dialog.isVisible());
    // The TLS handshake fails before any HTTP is spoken, so neither message nor address may have
    // reached the server.
    QVERIFY(m_server.requests().isEmpty());

    const QStringList lines = m_log.take().split('\n', Qt::SkipEmptyParts);
    QStringList errorLines;
    for (const QString &line : lines) {
        if (line.contains(QStringLiteral("SSL-ERROR: ")))
            errorLines.append(line);
    }
    QVERIFY2(!errorLines.isEmpty(), qPrintable(lines.join('\n')));
    // One line per error, each naming the error in quotes.
    QCOMPARE(QSet<QString>(errorLines.begin(), errorLines.end()).size(), errorLines.size());
    for (const QString &line : qAsConst(errorLines))
        QVERIFY2(line.contains(QRegularExpression("SSL-ERROR: \"[^\"]+\"")), qPrintable(line));
}

void TestFeedbackDialog::crashReportIsSentFromTheStartUpFlow()
{
    // Stands in for the platform's collector. It ignores the date and reports two logs, which lets
    // the test see that only the first is sent.
    class GivenLogCollector : public GCrashLogCollectorImpl
    {
    public:
        QStringList collect(const QDateTime &) override
        {
            return {QStringLiteral("first log"), QStringLiteral("second log")};
        }
    };
    setCrashLogCollectorFactory(
        [](GCrashLogCollectorHolder &holder) { holder = std::make_unique<GivenLogCollector>(); });
    auto *addons = dynamic_cast<GApplicationAddons *>(QCoreApplication::instance());
    // Cleared first, so that the value found afterwards must come from the start-up flow.
    addons->setCrashReportPending(false);

    ModalAnswerer answerer;
    // The flow opens its form modally and does not return until it is closed, so the answerer has
    // to send it from the timer.
    answerer.sendForms = true;
    // One second of slack: had the settings kept only whole seconds, 12:00:05.700 would be read
    // back as 12:00:05 and seem earlier than the start.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    reportPendingCrashLogs();

    QVERIFY(addons->crashReportPending());
    QVERIFY(answerer.boxes.isEmpty());
    QVERIFY(GSettings().crashLoggerLastCheck() >= before);
    QString error;
    // init() has cleared the stored address, hence the empty mail element. Nobody types a
    // description, so the text the form itself provides is what gets sent.
    const QStringList expected = commonElements(QString(), {}, "crash")
        + QStringList {"feedback/crash/description=\n\nOverlayIcons: ",
                       "feedback/crash/log=first log"};
    QCOMPARE(parsedElements(onlyRequest().body, &error), expected);
}

void TestFeedbackDialog::platformCollectorShowsNothing()
{
    // Closes a modal window if one appears and notes it. Without this, an unexpected form would
    // block reportPendingCrashLogs() and the test would hang instead of failing.
    QTimer failWhenModal;
    bool shown = false;
    connect(&failWhenModal, &QTimer::timeout, this, [&shown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    failWhenModal.start(10);
    // cleanup() has removed the invented collector, so this call goes through the default one.
    reportPendingCrashLogs();
    QVERIFY(!shown);
    QVERIFY(m_server.requests().isEmpty());

    FeedbackDialog crash(nullptr, {}, {}, QStringLiteral("log"));
    // A crash report can be sent at once, without a description, because the log itself is the
    // message.
    QVERIFY(field<QPushButton>(crash, "sendButton")->isEnabled());
    QCOMPARE(crash.windowTitle(), QStringLiteral("Veltrane crash reporter"));
    QVERIFY(!crash.findChild<QTabWidget *>());
    auto *log = field<QTextEdit>(crash, "logView");
    QVERIFY(log->isReadOnly());
    QCOMPARE(log->toPlainText(), QStringLiteral("log"));
}

void TestFeedbackDialog::everyPageShowsItsIllustration()
{
    FeedbackDialog form(nullptr);
    FeedbackDialog crash(nullptr, {}, {}, QStringLiteral("log"));
    for (const auto &pictures : {form.findChildren<QLabel *>(QStringLiteral("illustration")),
                                 crash.findChildren<QLabel *>(QStringLiteral("illustration"))}) {
        QVERIFY(!pictures.isEmpty());
        for (const QLabel *picture : pictures) {
            // The overload with ReturnByValue gives a copy of the pixmap, which is null when the
            // label has none; the size check then fails.
            const QImage image = picture->pixmap(Qt::ReturnByValue).toImage();
            QCOMPARE(image.size(), QSize(115, 290));
            // Drawn, not an empty canvas of a missing resource.
            QVERIFY(image.pixelColor(57, 145).alpha() > 0);
        }
    }
    // One picture for each of the four tabs. The loop would also pass with fewer, so the number is
    // checked separately.
    QCOMPARE(form.findChildren<QLabel *>(QStringLiteral("illustration")).size(), 4);
}

// A service's answer in the failure box keeps the rules of outside text,
// whatever it holds; the typed message stays.
void TestFeedbackDialog::hostileAnswersShowWithinTheRules_data()
{
    QTest::addColumn<QByteArray>("body");
    // The prefix makes each answer a refusal: a text that is blank or "OK" by itself would
    // otherwise be accepted and show no box.
    for (const HostileText &hostile : hostileTexts())
        QTest::newRow(hostile.name) << ("refused: " + hostile.text).toUtf8();
}

void TestFeedbackDialog::hostileAnswersShowWithinTheRules()
{
    QFETCH(QByteArray, body);
    m_server.setRoute(feedbackPath, LoopbackResponse {200, {}, body, 0, false});
    FeedbackDialog dialog(nullptr);
    dialog.show();
    type(dialog, "message", QStringLiteral("Hi"));
    ModalAnswerer answerer;
    dialog.accept();

    // Some of the texts may be long, so the wait is the same as for the answer of four megabytes.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.boxes.size(), 1, 20000);
    const QString title = QStringLiteral("Sending message failed|");
    QVERIFY(answerer.boxes.at(0).startsWith(title));
    // The title and the separator come from the answerer and the form, so they are cut off before
    // the service's words are measured. An empty result means that no rule was broken.
    const QString fault = outsideTextFault(
        answerer.boxes.at(0).mid(title.size()),
        {OnlineMessageBox::excerptCharacters, OnlineMessageBox::excerptLines, 0});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(field<QTextEdit>(dialog, "message")->toPlainText(), QStringLiteral("Hi"));
}

int main(int argc, char *argv[])
{
    // Comes before anything else, so that settings and other environment are not touched before
    // the isolation is in place.
    isolateTestEnvironment();
    auto provider = QSharedPointer<LoopbackUrlProvider>::create();
    // Registered before the application object exists, so the provider is there whenever the
    // add-ons look it up. urlProvider() depends on the registered object having exactly this type.
    DependencyRegistry::instance()->registerInstance<GUrlProvider>(GUrlProvider::registryKey(),
                                                                   provider);
    FeedbackTestApplication app(argc, argv);
    // commonElements() and the expected window titles contain this name and the version below, so
    // change them together.
    QCoreApplication::setApplicationName(QStringLiteral("Veltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    TestFeedbackDialog test;
    // qExec() returns a value other than zero when tests fail, which becomes the exit code of the
    // program.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_feedbackdialog.moc"
