#pragma once

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMetaType>
#include <QString>

class GValidateButton;
class GValidationStateData;
class QObject;

// The dynamic property of a document object that lists the issue keys
// ignored in that document (a QStringList).
constexpr char documentIgnoreListProperty[] = "ignoredWarnings";

// One issue of a widget's validation: severity 1 information, 2 warning,
// 3 error, a message (may hold HTML links), the key under which it may be
// ignored, the buttons offered with it and the document that may carry its
// own ignore list. Copies share one data block that is never detached: a
// button added through one copy, or the cached ignore answer, is seen by all.
// The buttons go (deleteLater) with the last copy.
class GValidationState
{
public:
    enum Severity { Information = 1, Warning = 2, Error = 3 };

    // The context is watched, not owned; null for none.
    GValidationState(int severity, const QString &ignoreKey, QObject *context,
                     const QString &message);
    GValidationState(const GValidationState &other);
    GValidationState &operator=(const GValidationState &other);
    virtual ~GValidationState();

    int severity() const;
    virtual QString message() const;
    QString ignoreKey() const;
    bool hasButtons() const;
    // The buttons stay owned by the issue.
    QList<GValidateButton *> buttons() const;

    // Errors are never ignored. Otherwise the context document's list, then
    // the process-wide list decide, and the first answer is kept for good:
    // a change of an ignore list reaches widgets by validating afresh.
    bool isIgnored() const;

    // Takes the button over; returns a copy of this issue.
    GValidationState addButton(GValidateButton *button);
    GValidationState addIgnoreGlobalButton();
    // Adds "Ignore in file" for a non-null document; a plain copy otherwise.
    GValidationState addIgnoreFileButton(QObject *document);

private:
    QExplicitlySharedDataPointer<GValidationStateData> d;
};

// The result of every validation. Registered with Qt's meta-type system under
// this name (and its spelled-out form), so slots and signals that carry it
// connect by signature and across queued connections.
using GValidationStateList = QList<GValidationState>;
Q_DECLARE_METATYPE(GValidationStateList)

// No issue is an error; true for an empty list.
bool isValidationOk(const GValidationStateList &issues);
// Some information or warning is not ignored.
bool hasUnignoredWarnings(const GValidationStateList &issues);
// Some issue that offers buttons is not ignored.
bool hasUnignoredIssueWithButtons(const GValidationStateList &issues);
// Not empty, and no issue is ignored.
bool hasOnlyUnignoredIssues(const GValidationStateList &issues);

// One error, without key and buttons.
GValidationStateList makeValidationError(const QString &message);
// One information or warning with an "Ignore always" button.
GValidationStateList makeValidationInfo(const QString &ignoreKey, const QString &message);
GValidationStateList makeValidationWarning(const QString &ignoreKey, const QString &message);
