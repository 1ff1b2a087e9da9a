#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class FeedbackPage;
class OnlineAccess;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QNetworkReply;
class QPushButton;
class QTabWidget;
class QTextEdit;

// The form that posts the user's feedback, question, feature request, bug
// report or, given a crash log, crash report to the maker's service as one
// XML document. Only the service's acknowledgement closes it; every failure
// keeps the form as it was. Redirects are followed only to https on the
// endpoint's own host and port, so a reply can never send the user's message
// elsewhere. A build without the feedback address says so on opening and
// takes no input.
class FeedbackDialog : public QDialog
{
    Q_OBJECT

public:
    // A non-null crash log selects the crash-report page.
    FeedbackDialog(QWidget *parent, const QMap<QString, QVariant> &extraFields,
                   const QStringList &extraItemNames, const QString &crashLog);
    FeedbackDialog(QWidget *parent, const QMap<QString, QVariant> &extraFields,
                   const QStringList &extraItemNames);
    explicit FeedbackDialog(QWidget *parent);
    ~FeedbackDialog() override;

    // Sends to the URL provider's feedback endpoint; the dialog stays open.
    void accept() override;

    // Redirects followed for one message before it fails.
    static constexpr int maximumRedirects = 5;

public Q_SLOTS:
    void replyFinished(QNetworkReply *reply);
    void sendFeedback(QUrl url);
    void updateSendButton();
    void includeMailAddress(Qt::CheckState state);
    void currentTabChanged(int current);

private:
    void buildTabs();
    void buildCrashPage();
    void addMailRow(QLayout *layout);
    void addConsentNote();
    void addButtons();
    // Without a feedback address nothing can be written or sent.
    void refuseInput();
    void showSendingWindow();
    void hideSendingWindow();
    // Builds and posts the document; redirects counts the hops so far.
    void sendTo(const QUrl &url, const QUrl &endpoint, int redirects);
    bool followRedirect(QNetworkReply *reply);
    QString kind() const;
    // Empty when the writer failed.
    QByteArray document(const QString &mail) const;
    void showFailure(const QString &text, QWidget *parent);

    OnlineAccess *m_access;
    QMap<QString, QVariant> m_extraFields;
    QStringList m_extraItemNames;
    QString m_crashLog;
    QTabWidget *m_tabWidget = nullptr;
    QCheckBox *m_includeMail = nullptr;
    QLineEdit *m_mailAddress = nullptr;
    QTextEdit *m_message = nullptr;
    QLineEdit *m_questionTopic = nullptr;
    QTextEdit *m_question = nullptr;
    QComboBox *m_urgency = nullptr;
    QTextEdit *m_request = nullptr;
    QLineEdit *m_featureTopic = nullptr;
    QLineEdit *m_bugTopic = nullptr;
    QTextEdit *m_expected = nullptr;
    QTextEdit *m_reproduce = nullptr;
    QCheckBox *m_critical = nullptr;
    QTextEdit *m_description = nullptr;
    QTextEdit *m_logView = nullptr;
    QPushButton *m_abortButton = nullptr;
    QPushButton *m_sendButton = nullptr;
    QDialog *m_sendingWindow = nullptr;
    bool m_canSend = true;
};
