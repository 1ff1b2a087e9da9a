/*
 * Collects feedback in a form, turns it into an XML document and posts it to the feedback address.
 * The form is either four tabs or a crash page, and a null m_tabWidget tells the other methods
 * that it is the crash page. Send leads through accept() and sendFeedback() to sendTo(), which
 * builds the document and posts it; replyFinished() then follows a permitted redirect, reports a
 * failure or closes the dialog. The endpoint and the redirect count travel as properties of the
 * reply, and the form stays open with its text until the service accepts the message.
 */
#include "feedbackdialog.h"

#include "feedbackpage.h"
#include "gapplicationaddons.h"
#include "glogstream.h"
#include "gsettings.h"
#include "gspinner.h"
#include "gurlprovider.h"
#include "onlineaccess.h"
#include "onlinemessagebox.h"
#include "plaintext.h"
#include "simplexmlwriter.h"
#include "systeminquiry.h"
#include "widgetutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const char *const privacyPolicyUrl = VELTRANE_PRIVACY_POLICY_URL;
// Extra height over the minimum, so the text fields open with some room.
constexpr int extraHeight = 100;
// Stands in for a port the address leaves out, so that an explicit 443 and no port compare as
// equal.
constexpr int httpsPort = 443;

// The values are compared with the tab widget's current index, so they must keep the order in
// which buildTabs() adds the pages.
enum Tab { QuickFeedbackTab, SupportQuestionTab, FeatureRequestTab, BugReportTab };

// Uses the application's own provider when the application object offers one; any other
// application gets a provider made from its name.
QSharedPointer<GUrlProvider> urlProvider()
{
    if (auto *addons = dynamic_cast<GApplicationAddons *>(QCoreApplication::instance()))
        return addons->urlProvider();
    return GUrlProvider::create(QCoreApplication::applicationName());
}

// The text is read as markup, so callers must escape every value they insert.
QLabel *linkLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    return label;
}

QTextEdit *growingTextEdit(QWidget *parent, const char *objectName)
{
    auto *edit = new QTextEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return edit;
}

QLineEdit *lineEdit(QWidget *parent, const char *objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    return edit;
}

// Blanks and line breaks alone do not count as text.
bool hasText(const QTextEdit *edit)
{
    return !edit->toPlainText().trimmed().isEmpty();
}

bool hasText(const QLineEdit *edit)
{
    return !edit->text().trimmed().isEmpty();
}

// A redirect may only lead back to the endpoint's own https origin.
bool mayFollow(const QUrl &target, const QUrl &endpoint)
{
    // Host names ignore case, and the scheme must be https whatever the port. A different port on
    // the same host is a different origin and is refused.
    return target.isValid() && target.scheme() == QLatin1String("https")
        && target.host().compare(endpoint.host(), Qt::CaseInsensitive) == 0
        && target.port(httpsPort) == endpoint.port(httpsPort);
}

// sendTo() stores these on each reply and followRedirect() reads them back, so the state of an
// attempt stays with its own reply.
const char *const endpointProperty = "feedbackEndpoint";
const char *const redirectsProperty = "feedbackRedirects";

} // namespace

// A null crash log selects the tabs; an empty log that is not null still opens the crash page. The
// steps depend on their order: the builders need the layout, refuseInput() needs the finished
// widgets, and updateSendButton() needs the button and m_canSend.
FeedbackDialog::FeedbackDialog(QWidget *parent, const QMap<QString, QVariant> &extraFields,
                               const QStringList &extraItemNames, const QString &crashLog)
    : QDialog(parent), m_access(nullptr), m_extraFields(extraFields),
      m_extraItemNames(extraItemNames), m_crashLog(crashLog)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Installs itself as the dialog's layout, which the builders below fetch through layout().
    new QVBoxLayout(this);
    setWindowModality(Qt::WindowModal);

    if (m_crashLog.isNull())
        buildTabs();
    else
        buildCrashPage();
    addConsentNote();
    addButtons();
    // Without an address nothing could be sent, so the form is locked before the user writes
    // anything.
    if (urlProvider()->feedbackUrl().isEmpty())
        refuseInput();

    m_access = new OnlineAccess(this);
    connect(m_access, &OnlineAccess::finished, this, &FeedbackDialog::replyFinished);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    resize(minimumSizeHint() + QSize(0, extraHeight));
    // Sets the button's first state: disabled on the empty tabs, enabled on the crash page if
    // sending is possible.
    updateSendButton();
}

// Passes a null log on, which selects the tabs.
FeedbackDialog::FeedbackDialog(QWidget *parent, const QMap<QString, QVariant> &extraFields,
                               const QStringList &extraItemNames)
    : FeedbackDialog(parent, extraFields, extraItemNames, QString())
{
}

FeedbackDialog::FeedbackDialog(QWidget *parent) : FeedbackDialog(parent, {}, {}, QString()) { }

// Left to the parent-child clean-up, the access object would be deleted only after this class's
// own members are gone.
FeedbackDialog::~FeedbackDialog()
{
    // Replies aborted with the manager must not reach a half-destroyed form.
    m_access->disconnect(this);
    delete m_access;
}

// Builds the four pages in the order of the Tab values, each with its own fields, and one mail row
// below that they share. The fields of the crash page are not created here.
void FeedbackDialog::buildTabs()
{
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    installWheelEater(m_tabWidget->tabBar());
    layout()->addWidget(m_tabWidget);

    auto *feedbackPage = new FeedbackPage(m_tabWidget, QStringLiteral("feedback.svg"));
    m_message = growingTextEdit(feedbackPage, "message");
    feedbackPage->contentColumn()->addWidget(
        new QLabel(tr("What do you like, what can we do better?"), feedbackPage));
    feedbackPage->contentColumn()->addWidget(m_message);
    m_tabWidget->addTab(feedbackPage, tr("Quick Feedback"));

    auto *questionPage = new FeedbackPage(m_tabWidget, QStringLiteral("question.svg"));
    m_questionTopic = lineEdit(questionPage, "questionTopic");
    m_question = growingTextEdit(questionPage, "question");
    QVBoxLayout *column = questionPage->contentColumn();
    column->addWidget(new QLabel(tr("Topic:"), questionPage));
    column->addWidget(m_questionTopic);
    column->addWidget(new QLabel(tr("Your question:"), questionPage));
    column->addWidget(m_question);
    // The address is placed inside an attribute of the label's markup, so it is escaped: an "&" in
    // a query becomes "&amp;".
    column->addWidget(linkLabel(
        tr("Have you checked our <a href='%1'>knowledge base</a>?")
            .arg(urlProvider()->supportUrl().toString(QUrl::FullyEncoded).toHtmlEscaped()),
        questionPage));
    m_tabWidget->addTab(questionPage, tr("Support Question"));

    auto *featurePage = new FeedbackPage(m_tabWidget, QStringLiteral("idea.svg"));
    m_featureTopic = lineEdit(featurePage, "featureTopic");
    m_request = growingTextEdit(featurePage, "request");
    m_urgency = new QComboBox(featurePage);
    m_urgency->setObjectName(QStringLiteral("urgency"));
    // document() sends the text shown, so the service receives the translated wording.
    m_urgency->addItems({tr("Nice to have"), tr("Very important"), tr("Deal breaker")});
    column = featurePage->contentColumn();
    column->addWidget(new QLabel(tr("Topic:"), featurePage));
    column->addWidget(m_featureTopic);
    column->addWidget(
        new QLabel(tr("What feature would you like to see added or improved?"), featurePage));
    column->addWidget(m_request);
    auto *urgencyRow = new QHBoxLayout;
    urgencyRow->addWidget(new QLabel(tr("How important is this to you?"), featurePage));
    urgencyRow->addWidget(m_urgency);
    column->addLayout(urgencyRow);
    m_tabWidget->addTab(featurePage, tr("Feature Request"));

    auto *bugPage = new FeedbackPage(m_tabWidget, QStringLiteral("bug.svg"));
    m_bugTopic = lineEdit(bugPage, "bugTopic");
    m_expected = growingTextEdit(bugPage, "expected");
    m_reproduce = growingTextEdit(bugPage, "reproduce");
    m_critical = new QCheckBox(tr("This is a critical bug"), bugPage);
    m_critical->setObjectName(QStringLiteral("critical"));
    column = bugPage->contentColumn();
    column->addWidget(new QLabel(tr("Topic:"), bugPage));
    column->addWidget(m_bugTopic);
    column->addWidget(
        new QLabel(tr("What did you expect to happen? What happened instead?"), bugPage));
    column->addWidget(m_expected);
    column->addWidget(new QLabel(tr("What steps will reproduce this problem?"), bugPage));
    column->addWidget(m_reproduce);
    column->addWidget(m_critical);
    m_tabWidget->addTab(bugPage, tr("Bug Report"));

    // Every field that can enable the Send button reports its changes. textEdited fires for typing
    // only; a line filled with setText() would not refresh the button.
    for (QTextEdit *edit : {m_message, m_question, m_request, m_expected, m_reproduce})
        connect(edit, &QTextEdit::textChanged, this, &FeedbackDialog::updateSendButton);
    for (QLineEdit *edit : {m_questionTopic, m_featureTopic, m_bugTopic})
        connect(edit, &QLineEdit::textEdited, this, &FeedbackDialog::updateSendButton);
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &FeedbackDialog::currentTabChanged);

    addMailRow(layout());
}

// The description is optional: without tabs, updateSendButton() asks for no text. The page shows
// the log so the user sees what goes out with the message.
void FeedbackDialog::buildCrashPage()
{
    const QString applicationName = QGuiApplication::applicationDisplayName();
    setWindowTitle(tr("%1 crash reporter").arg(applicationName));
    setWindowIcon(QIcon());

    auto *page = new FeedbackPage(this, QStringLiteral("bug.svg"));
    layout()->addWidget(page);
    QVBoxLayout *column = page->contentColumn();
    // The label's text holds markup, so the application name is escaped before it is inserted.
    column->addWidget(new QLabel(tr("<b>Sorry, %1 crashed!</b><br><br>Please describe what you "
                                    "did just before the crash. (optional)")
                                     .arg(applicationName.toHtmlEscaped()),
                                 page));
    m_description = new QTextEdit(page);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    column->addWidget(m_description);
    column->addWidget(new QLabel(tr("You are sending the following information:"), page));
    m_logView = new QTextEdit(page);
    m_logView->setObjectName(QStringLiteral("logView"));
    m_logView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Set as plain text so that markup in the log appears literally. document() sends m_crashLog
    // itself, not the content of this view.
    m_logView->setPlainText(m_crashLog);
    m_logView->setReadOnly(true);
    m_logView->setLineWrapMode(QTextEdit::NoWrap);
    column->addWidget(m_logView);
    addMailRow(column);
}

// Adds the checkbox and the address field, filled with the address remembered from an earlier
// message. The field starts disabled, matching the unchecked box, and sendTo() ignores its text
// until the box is checked.
void FeedbackDialog::addMailRow(QLayout *layout)
{
    auto *row = new QHBoxLayout;
    m_includeMail = new QCheckBox(tr("Include email address:"), this);
    m_includeMail->setObjectName(QStringLiteral("includeMail"));
    m_mailAddress = new QLineEdit(GSettings().feedbackMail(), this);
    m_mailAddress->setObjectName(QStringLiteral("mailAddress"));
    m_mailAddress->setEnabled(false);
    row->addWidget(m_includeMail);
    row->addWidget(m_mailAddress);
    // Only a box layout can take a nested row this way; both callers pass one.
    if (auto *box = qobject_cast<QBoxLayout *>(layout))
        box->addLayout(row);
    // Qt 5 has no checkStateChanged.
    connect(m_includeMail, &QCheckBox::stateChanged, this,
            [this](int state) { includeMailAddress(static_cast<Qt::CheckState>(state)); });
}

// The note lists m_extraItemNames, while document() sends m_extraFields. Nothing compares the two,
// so the caller must name every kind of extra data it passes.
void FeedbackDialog::addConsentNote()
{
    QStringList escapedNames;
    for (const QString &name : qAsConst(m_extraItemNames))
        escapedNames.append(name.toHtmlEscaped());
    // The leading comma continues the list in the brackets: the names "A" and "B" give "operating
    // system, A, B)". Without names the bracket closes directly.
    const QString items = escapedNames.isEmpty()
        ? QString()
        : QStringLiteral(", ") + escapedNames.join(QStringLiteral(", "));
    // Each arg() applies to its own piece before the pieces are joined, so a "%1" inside an item
    // name is not filled by a later call.
    const QString text
        = tr("By clicking 'Send' you agree that the data entered above (including application "
             "name and version, operating system")
        + tr("%1) is sent to and stored by Brevantic GmbH for the purpose of answering your "
             "request.")
              .arg(items)
        + QLatin1Char(' ')
        + tr("The data is transmitted through an encrypted internet connection and  processed "
             "according to our ")
        + QStringLiteral("<a href='%1'>%2</a>")
              .arg(QString::fromUtf8(privacyPolicyUrl).toHtmlEscaped(), tr("privacy policy"))
        + tr(". You can withdraw your consent at any time with effect for the future.");
    QLabel *note = linkLabel(text, this);
    note->setObjectName(QStringLiteral("consentNote"));
    note->setWordWrap(true);
    layout()->addWidget(note);
}

// The roles connect the buttons: Send ends in the accept() of this class, which sends without
// closing, and Abort ends in reject().
void FeedbackDialog::addButtons()
{
    auto *buttons = new QDialogButtonBox(this);
    m_sendButton = buttons->addButton(tr("Send"), QDialogButtonBox::AcceptRole);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    m_abortButton = buttons->addButton(QDialogButtonBox::Abort);
    m_abortButton->setObjectName(QStringLiteral("abortButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &FeedbackDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FeedbackDialog::reject);
    layout()->addWidget(buttons);
}

void FeedbackDialog::refuseInput()
{
    // Kept as a member because updateSendButton() runs again later and would otherwise enable the
    // button.
    m_canSend = false;
    auto *notice = new QLabel(
        tr("This build cannot send feedback: it has no web API address. Nothing you write here "
           "can be sent."),
        this);
    notice->setObjectName(QStringLiteral("cannotSendNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    // Index 0 puts the notice above the form. The cast holds because the constructor installed a
    // QVBoxLayout.
    qobject_cast<QBoxLayout *>(layout())->insertWidget(0, notice);
    const QList<QWidget *> inputs = {m_tabWidget, m_description, m_includeMail, m_mailAddress};
    for (QWidget *input : inputs) {
        // Only one of the two forms exists, so the widget of the other one is null.
        if (input)
            input->setEnabled(false);
    }
}

// Replaces the usual closing of the dialog: it stays open while the message is under way, and
// replyFinished() closes it on success.
void FeedbackDialog::accept()
{
    sendFeedback(urlProvider()->feedbackUrl());
}

// One filled field of the current tab is enough, even the topic alone. Text on other tabs does not
// count, since document() sends the current tab only.
void FeedbackDialog::updateSendButton()
{
    bool enabled = true;
    // The crash page skips this test and leaves the button enabled.
    if (m_tabWidget) {
        switch (m_tabWidget->currentIndex()) {
        case QuickFeedbackTab:
            enabled = hasText(m_message);
            break;
        case SupportQuestionTab:
            enabled = hasText(m_question) || hasText(m_questionTopic);
            break;
        case FeatureRequestTab:
            enabled = hasText(m_request) || hasText(m_featureTopic);
            break;
        case BugReportTab:
            enabled = hasText(m_expected) || hasText(m_reproduce) || hasText(m_bugTopic);
            break;
        // Also covers index -1, which a tab widget without a current page reports.
        default:
            enabled = false;
        }
    }
    m_sendButton->setEnabled(enabled && m_canSend);
}

// The address stays in the field when the box is unchecked, so checking it again brings it back.
void FeedbackDialog::includeMailAddress(Qt::CheckState state)
{
    if (state == Qt::Checked) {
        m_mailAddress->setEnabled(true);
        m_mailAddress->setFocus();
    } else if (state == Qt::Unchecked) {
        m_mailAddress->setEnabled(false);
    }
}

// The condition depends on the visible tab, so switching from a filled tab to an empty one
// disables the button.
void FeedbackDialog::currentTabChanged(int)
{
    updateSendButton();
}

// The first attempt goes to the endpoint itself with no redirects counted; later hops keep this
// endpoint for comparison.
void FeedbackDialog::sendFeedback(QUrl url)
{
    sendTo(url, url, 0);
}

// Makes one attempt: remembers the mail address, builds the document, may ask for an address and
// posts. Each followed redirect comes through here again, so the document is built anew from the
// form, and the sending window may already be open on entry.
void FeedbackDialog::sendTo(const QUrl &url, const QUrl &endpoint, int redirects)
{
    // An unchecked box gives an empty address, which is neither sent nor remembered.
    const QString mail
        = m_includeMail->isChecked() ? m_mailAddress->text().trimmed() : QString();
    if (!mail.isEmpty())
        GSettings().setFeedbackMail(mail);

    const QByteArray body = document(mail);
    // document() returns an empty array when writing failed; a complete document is never empty.
    if (body.isEmpty()) {
        hideSendingWindow();
        showFailure(tr("The message could not be written."), nullptr);
        return;
    }

    const QString messageKind = kind();
    // Quick feedback and crash reports go out without this question.
    const bool asksForAnswer = messageKind == QLatin1String("question")
        || messageKind == QLatin1String("feature") || messageKind == QLatin1String("bug");
    if (asksForAnswer && mail.isEmpty()) {
        QMessageBox question(QMessageBox::Warning, tr("Please add your mail address"),
                             tr("Please consider adding your mail address so I can answer your "
                                "request."),
                             QMessageBox::Ok | QMessageBox::No, this);
        // OK means the user wants to add an address: nothing is sent and the form comes back. With
        // No the message goes out without one.
        if (question.exec() == QMessageBox::Ok) {
            hideSendingWindow();
            // Checking the box enables the field through includeMailAddress(), and a disabled
            // field could not take the focus. If the box was already checked with an empty field,
            // no signal comes, so the focus is set here as well.
            m_includeMail->setChecked(true);
            m_mailAddress->setFocus();
            return;
        }
    }

    showSendingWindow();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    // The network stack's own following would re-post the message to other
    // hosts; followRedirect decides.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_access->post(request, body);
    // followRedirect() needs the first endpoint, not the address of this hop.
    reply->setProperty(endpointProperty, endpoint);
    reply->setProperty(redirectsProperty, redirects);
}

// Handles redirects first, then failures, then the answer. A followed redirect returns early and
// leaves the sending window to the new attempt; every other path hides it before showing a result.
void FeedbackDialog::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()
        && followRedirect(reply))
        return;

    hideSendingWindow();
    // A target that is still present here means followRedirect() turned it down, either for its
    // origin or for the number of hops.
    if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
        showFailure(tr("The service redirected the message to an address it may not go to."),
                    nullptr);
        return;
    }
    const QString failure = OnlineAccess::failure(reply);
    if (!failure.isEmpty()) {
        showFailure(failure, nullptr);
        return;
    }
    // Decoded whole: the conversion from a byte array stops at a NUL.
    const QByteArray body = OnlineAccess::body(reply);
    const QString answer = QString::fromUtf8(body.constData(), body.size()).trimmed();
    // The service signals success with nothing or with "OK", blanks around it ignored; any other
    // answer is shown as the reason for failure. The base class is named because the accept() of
    // this class would send the message again.
    if (answer.isEmpty() || answer == QLatin1String("OK"))
        QDialog::accept();
    else
        showFailure(answer, this);
}

// Returns true once sendTo() has taken over, even if that ended without a new post because the
// document failed or the user chose to add an address; sendTo() has then dealt with the window
// itself.
bool FeedbackDialog::followRedirect(QNetworkReply *reply)
{
    const QUrl endpoint = reply->property(endpointProperty).toUrl();
    const int redirects = reply->property(redirectsProperty).toInt();
    // A redirect target may be relative to the address that answered: "v2" from "/api/send" leads
    // to "/api/v2".
    const QUrl target = reply->url().resolved(
        reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    // The count starts at 0 for the first post, so at most maximumRedirects hops are followed. The
    // target is compared with the first endpoint, so a chain of hops cannot drift away from it.
    if (redirects >= maximumRedirects || !mayFollow(target, endpoint))
        return false;
    sendTo(target, endpoint, redirects + 1);
    return true;
}

void FeedbackDialog::showSendingWindow()
{
    // Built on first use and then only hidden and shown again, so redirects and repeated attempts
    // share one window.
    if (!m_sendingWindow) {
        m_sendingWindow = new QDialog(this, Qt::Sheet);
        m_sendingWindow->setObjectName(QStringLiteral("sendingWindow"));
        m_sendingWindow->setWindowTitle(tr("Sending feedback"));
        auto *row = new QHBoxLayout(m_sendingWindow);
        row->addWidget(new QLabel(tr("Sending feedback..."), m_sendingWindow));
        auto *spinner = new GSpinner(m_sendingWindow);
        row->addWidget(spinner);
        spinner->start();
    }
    m_sendingWindow->show();
}

void FeedbackDialog::hideSendingWindow()
{
    if (m_sendingWindow)
        m_sendingWindow->hide();
}

// The result goes into the document and also steers sendTo() and document(), so a changed text
// must be changed there too.
QString FeedbackDialog::kind() const
{
    if (!m_tabWidget)
        return QStringLiteral("crash");
    switch (m_tabWidget->currentIndex()) {
    case SupportQuestionTab:
        return QStringLiteral("question");
    case FeatureRequestTab:
        return QStringLiteral("feature");
    case BugReportTab:
        return QStringLiteral("bug");
    default:
        return QStringLiteral("feedback");
    }
}

// Writes the common part first, then a type element and one block with the fields of that type.
// Returns an empty array if the writer reports an error. The mail element is written even when the
// address is empty.
QByteArray FeedbackDialog::document(const QString &mail) const
{
    // The writer puts U+FFFD in place of every character XML 1.0 cannot hold.
    QByteArray output;
    SimpleXmlWriter writer(&output, QStringLiteral("feedback"),
                           {{QStringLiteral("version"), QStringLiteral("1.0")}});
    writer.textElement(QStringLiteral("os"), SystemInquiry::instance()->osDescription());
    writer.textElement(QStringLiteral("mail"), mail);
    writer.textElement(QStringLiteral("appName"), QCoreApplication::applicationName());
    writer.textElement(QStringLiteral("appVersion"), QCoreApplication::applicationVersion());
    writer.startElement(QStringLiteral("additional"));
    // Each key is followed by its value as a sibling, so the pairing rests on order alone. The map
    // yields the keys sorted.
    for (auto field = m_extraFields.cbegin(); field != m_extraFields.cend(); ++field) {
        writer.textElement(QStringLiteral("key"), field.key());
        writer.addElement(QStringLiteral("value"), field.value());
    }
    writer.endElement();

    const QString messageKind = kind();
    // The block after this element does not always share its name: the type "question" is followed
    // by a "support" block.
    writer.textElement(QStringLiteral("type"), messageKind);
    if (messageKind == QLatin1String("feedback")) {
        writer.startElement(QStringLiteral("feedback"));
        writer.textElement(QStringLiteral("message"), m_message->toPlainText());
    } else if (messageKind == QLatin1String("question")) {
        writer.startElement(QStringLiteral("support"));
        writer.textElement(QStringLiteral("question"), m_question->toPlainText());
        writer.textElement(QStringLiteral("topic"), m_questionTopic->text());
    } else if (messageKind == QLatin1String("feature")) {
        writer.startElement(QStringLiteral("feature"));
        writer.textElement(QStringLiteral("request"), m_request->toPlainText());
        writer.textElement(QStringLiteral("urgency"), m_urgency->currentText());
        writer.textElement(QStringLiteral("topic"), m_featureTopic->text());
    } else if (messageKind == QLatin1String("bug")) {
        writer.startElement(QStringLiteral("bug"));
        writer.textElement(QStringLiteral("expected"), m_expected->toPlainText());
        writer.textElement(QStringLiteral("reproduce"), m_reproduce->toPlainText());
        writer.textElement(QStringLiteral("critical"), m_critical->isChecked()
                                                           ? QStringLiteral("yes")
                                                           : QStringLiteral("no"));
        writer.textElement(QStringLiteral("topic"), m_bugTopic->text());
    } else {
        writer.startElement(QStringLiteral("crash"));
        // The fixed tail is appended even when the user left the description empty.
        writer.textElement(QStringLiteral("description"),
                           m_description->toPlainText() + QStringLiteral("\n\nOverlayIcons: "));
        writer.textElement(QStringLiteral("log"), m_crashLog);
    }
    writer.endElement();
    // Closed before the error test, so a failure while finishing the document counts as well.
    writer.close();
    return writer.hasError() ? QByteArray() : output;
}

// With a parent the box belongs to that window; with null it stands alone.
void FeedbackDialog::showFailure(const QString &text, QWidget *parent)
{
    QMessageBox box(QMessageBox::Critical, tr("Sending message failed"),
                    OnlineMessageBox::excerpt(text), QMessageBox::Ok, parent);
    // The text may come from the service, so it is set to plain display before the box opens and
    // markup in it appears literally.
    showAsPlainText(box);
    box.exec();
}
