#pragma once

#include "giconwidget.h"
#include "gvalidationstate.h"

#include <QPointer>
#include <QTimer>

class GValidatingPopup;

// The small icon of a validating widget that shows its issues which are not
// ignored: the symbol of the worst one, and on hover a popup listing them all
// with their actions. Hidden while no issue is left. The owner passes every
// new issue list and validates again on revalidate (and on a change of the
// process-wide ignore list).
//
// A popup is never deleted on the spot: it may be dropping itself while it
// is still emitting the revalidate that the owner has to receive.
class GPopupIcon : public GIconWidget
{
    Q_OBJECT

public:
    explicit GPopupIcon(QWidget *parent);
    ~GPopupIcon() override;

    void setIssues(const GValidationStateList &issues);
    // An empty message clears the icon.
    void setError(const QString &message);
    void setWarning(const QString &key, const QString &message);
    void setInfo(const QString &key, const QString &message);

    bool hasIssues() const { return !issues.isEmpty(); }
    // 0 without issues.
    int maxSeverity() const;
    // How long the popup outlives the pointer: long enough to reach a popup
    // that offers buttons, none otherwise.
    int hideDelay() const;

    static GValidationStateList unignoredIssues(const GValidationStateList &list);

Q_SIGNALS:
    void revalidate();

protected Q_SLOTS:
    void disableTimeout();
    void hideNow();
    void hideWithTimeout();
    void refilterValidationList();

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setSeverityIcon(int severity);
    void showPopup();
    void dropPopup();

    QPointer<GValidatingPopup> popup;
    QTimer hideTimer;
    GValidationStateList issues;
};
