/*
 * Holds an issue's data in one block shared by its copies and works out once whether the issue is
 * ignored. Buttons join the block through the add functions, each of which hands back a copy on
 * the same block, so calls can be chained or returned directly. The make functions at the end
 * build lists of one issue. The list predicates combine severity, buttons and the ignore answer,
 * and asking them can fill that cached answer.
 */
#include "gvalidationstate.h"

#include "gglobalignorelist.h"
#include "gvalidatebuttonignorefile.h"
#include "gvalidatebuttonignoreglobal.h"

#include <QPointer>
#include <QSharedData>
#include <QStringList>
#include <QVariant>

#include <algorithm>

class GValidationStateData : public QSharedData
{
public:
    enum IgnoreState { NotAsked = 0, Ignored = 1, NotIgnored = 2 };

    GValidationStateData(int severity, const QString &ignoreKey, QObject *context,
                         const QString &message)
        : severity(severity), message(message), ignoreKey(ignoreKey), context(context)
    {
    }

    // Deletion waits for the event loop, so a button whose signal handler drops the last copy can
    // still finish that handler.
    ~GValidationStateData()
    {
        for (GValidateButton *button : qAsConst(buttons))
            button->deleteLater();
    }

    int severity;
    QString message;
    QString ignoreKey;
    QList<GValidateButton *> buttons;
    // Turns null by itself when the document is destroyed; isIgnored() then goes straight to the
    // process-wide list.
    QPointer<QObject> context;
    int ignoreState = NotAsked;
};

namespace {

// Runs during static initialisation. A queued connection looks its argument types up by the name
// in the signature, so both spellings are registered.
const int metaTypesRegistered = [] {
    qRegisterMetaType<GValidationStateList>("GValidationStateList");
    return qRegisterMetaType<GValidationStateList>("QList<GValidationState>");
}();

GValidationStateList oneIssueWithIgnoreButton(int severity, const QString &ignoreKey,
                                              const QString &message)
{
    GValidationState issue(severity, ignoreKey, nullptr, message);
    // The returned copy holds the block, so the button outlives the local issue.
    return {issue.addIgnoreGlobalButton()};
}

} // namespace

GValidationState::GValidationState(int severity, const QString &ignoreKey, QObject *context,
                                   const QString &message)
    : d(new GValidationStateData(severity, ignoreKey, context, message))
{
    Q_UNUSED(metaTypesRegistered)
}

GValidationState::GValidationState(const GValidationState &other) = default;
GValidationState &GValidationState::operator=(const GValidationState &other) = default;
GValidationState::~GValidationState() = default;

int GValidationState::severity() const
{
    return d->severity;
}

QString GValidationState::message() const
{
    return d->message;
}

QString GValidationState::ignoreKey() const
{
    return d->ignoreKey;
}

bool GValidationState::hasButtons() const
{
    return !d->buttons.isEmpty();
}

QList<GValidateButton *> GValidationState::buttons() const
{
    return d->buttons;
}

bool GValidationState::isIgnored() const
{
    if (d->severity == Error)
        return false;
    // This const method can store its answer below, since the explicitly shared pointer gives
    // write access to the block and makes no copy of it.
    if (d->ignoreState != GValidationStateData::NotAsked)
        return d->ignoreState == GValidationStateData::Ignored;
    if (d->context
        && d->context->property(documentIgnoreListProperty).toStringList().contains(d->ignoreKey)) {
        d->ignoreState = GValidationStateData::Ignored;
        return true;
    }
    const bool ignored = GGlobalIgnoreList::instance()->isIgnored(d->ignoreKey);
    d->ignoreState = ignored ? GValidationStateData::Ignored : GValidationStateData::NotIgnored;
    return ignored;
}

GValidationState GValidationState::addButton(GValidateButton *button)
{
    if (button)
        d->buttons.append(button);
    return *this;
}

GValidationState GValidationState::addIgnoreGlobalButton()
{
    return addButton(new GValidateButtonIgnoreGlobal(d->ignoreKey));
}

GValidationState GValidationState::addIgnoreFileButton(QObject *document)
{
    if (!document)
        return *this;
    return addButton(new GValidateButtonIgnoreFile(document, d->ignoreKey));
}

bool isValidationOk(const GValidationStateList &issues)
{
    return std::none_of(issues.cbegin(), issues.cend(), [](const GValidationState &issue) {
        return issue.severity() == GValidationState::Error;
    });
}

bool hasUnignoredWarnings(const GValidationStateList &issues)
{
    return std::any_of(issues.cbegin(), issues.cend(), [](const GValidationState &issue) {
        const int severity = issue.severity();
        // Severity is tested because isIgnored() is false for an error, which would otherwise
        // count as a warning.
        return (severity == GValidationState::Warning || severity == GValidationState::Information)
            && !issue.isIgnored();
    });
}

bool hasUnignoredIssueWithButtons(const GValidationStateList &issues)
{
    return std::any_of(issues.cbegin(), issues.cend(), [](const GValidationState &issue) {
        // An error with a button counts too, as isIgnored() is false for it.
        return issue.hasButtons() && !issue.isIgnored();
    });
}

bool hasOnlyUnignoredIssues(const GValidationStateList &issues)
{
    // none_of() is true for an empty list, hence the separate test.
    return !issues.isEmpty()
        && std::none_of(issues.cbegin(), issues.cend(),
                        [](const GValidationState &issue) { return issue.isIgnored(); });
}

GValidationStateList makeValidationError(const QString &message)
{
    // An error needs no key: isIgnored() returns false before it would look one up.
    return {GValidationState(GValidationState::Error, QString(), nullptr, message)};
}

GValidationStateList makeValidationInfo(const QString &ignoreKey, const QString &message)
{
    return oneIssueWithIgnoreButton(GValidationState::Information, ignoreKey, message);
}

GValidationStateList makeValidationWarning(const QString &ignoreKey, const QString &message)
{
    return oneIssueWithIgnoreButton(GValidationState::Warning, ignoreKey, message);
}
