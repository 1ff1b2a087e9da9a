/*
 * Keeps the list of issues that are not ignored and drives the icon and its hover popup from it.
 * Every setter ends in setIssues, which replaces the list, the symbol and the visibility and drops
 * an open popup. Entering the icon builds the popup; leaving it starts hideTimer, whose timeout
 * drops the popup again.
 */
#include "gpopupicon.h"

#include "gpopupiconvalidationbox.h"
#include "gvalidatingpopup.h"

#include <QEvent>

namespace {
// Time for the pointer to cross from the icon into the popup.
constexpr int hideDelayWithButtons = 400;
} // namespace

GPopupIcon::GPopupIcon(QWidget *parent) : GIconWidget(parent), hideTimer(this)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    hide();
    hideTimer.setObjectName(QStringLiteral("hideTimer"));
    hideTimer.setSingleShot(true);
    connect(&hideTimer, &QTimer::timeout, this, &GPopupIcon::hideNow);
}

GPopupIcon::~GPopupIcon()
{
    delete popup;
}

void GPopupIcon::setIssues(const GValidationStateList &issues)
{
    // refilterValidationList passes the member itself as the argument. That works because the
    // filtered list is complete before it is assigned and the argument is not read afterwards.
    this->issues = unignoredIssues(issues);
    setSeverityIcon(maxSeverity());
    // An open popup still shows the old list; the next hover builds a new one.
    dropPopup();
    setVisible(!this->issues.isEmpty());
    raise();
}

void GPopupIcon::setError(const QString &message)
{
    setIssues(message.isEmpty() ? GValidationStateList() : makeValidationError(message));
}

void GPopupIcon::setWarning(const QString &key, const QString &message)
{
    setIssues(makeValidationWarning(key, message));
}

void GPopupIcon::setInfo(const QString &key, const QString &message)
{
    setIssues(makeValidationInfo(key, message));
}

int GPopupIcon::maxSeverity() const
{
    int severity = 0;
    for (const GValidationState &issue : issues)
        severity = qMax(severity, issue.severity());
    return severity;
}

int GPopupIcon::hideDelay() const
{
    return hasUnignoredIssueWithButtons(issues) ? hideDelayWithButtons : 0;
}

GValidationStateList GPopupIcon::unignoredIssues(const GValidationStateList &list)
{
    GValidationStateList unignored;
    for (const GValidationState &issue : list) {
        if (!issue.isIgnored())
            unignored.append(issue);
    }
    return unignored;
}

void GPopupIcon::disableTimeout()
{
    hideTimer.stop();
}

void GPopupIcon::hideNow()
{
    dropPopup();
}

void GPopupIcon::hideWithTimeout()
{
    // Even a delay of 0 fires from the event loop, not inside the leave event. Starting a running
    // timer restarts it.
    hideTimer.start(hideDelay());
}

void GPopupIcon::refilterValidationList()
{
    setIssues(issues);
}

bool GPopupIcon::event(QEvent *event)
{
    // Accepting the event and returning true keeps it from reaching the parent, whose tooltip
    // would otherwise appear over the popup.
    if (event->type() == QEvent::ToolTip) {
        event->accept();
        return true;
    }
    return GIconWidget::event(event);
}

void GPopupIcon::enterEvent(QEvent *event)
{
    GIconWidget::enterEvent(event);
    if (isVisible() && !issues.isEmpty())
        showPopup();
    // Coming back within the delay cancels the pending hide, and showPopup leaves the existing
    // popup in place.
    hideTimer.stop();
}

void GPopupIcon::leaveEvent(QEvent *event)
{
    GIconWidget::leaveEvent(event);
    hideWithTimeout();
}

void GPopupIcon::setSeverityIcon(int severity)
{
    const QIcon icon = validationSeverityIcon(severity);
    // An unknown severity leaves the previous symbol and size as they are.
    if (icon.isNull())
        return;
    setIcon(icon);
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (!sizes.isEmpty())
        setFixedSize(sizes.constFirst());
}

void GPopupIcon::showPopup()
{
    if (popup)
        return;
    popup = new GValidatingPopup(this);
    connect(popup, &GFancyPopup::enterWidget, this, &GPopupIcon::disableTimeout);
    connect(popup, &GFancyPopup::leaveWidget, this, &GPopupIcon::hideWithTimeout);
    // Connected before the forwarding signal, so the list is filtered here first. That drops the
    // popup in the middle of its own emission, and the owner is told afterwards.
    connect(popup, &GValidatingPopup::revalidate, this, &GPopupIcon::refilterValidationList);
    connect(popup, &GValidatingPopup::revalidate, this, &GPopupIcon::revalidate);
    popup->setIssues(issues);
    popup->showAt(mapToGlobal(QPoint(0, 0)), size());
}

void GPopupIcon::dropPopup()
{
    if (!popup)
        return;
    popup->hide();
    popup->deleteLater();
    // Cleared at once, so showPopup can build a new popup while the old one waits for deletion.
    popup = nullptr;
}
