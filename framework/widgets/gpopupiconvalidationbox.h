#pragma once

#include <QWidget>

class GIconWidget;
class GValidatingPopup;
class GValidationState;
class QHBoxLayout;
class QIcon;

// One row of a validation popup: the issue's symbol, its message (links open
// with the desktop's handler) and, right-aligned below, a push button per
// offered action. A button's action runs from the event loop after the click
// and then asks the popup to revalidate.
class GPopupIconValidationBox : public QWidget
{
    Q_OBJECT

public:
    GPopupIconValidationBox(const GValidationState &issue, GValidatingPopup *popup);

private Q_SLOTS:
    void linkActivated(const QString &url);

private:
    QHBoxLayout *createButtonRow(const GValidationState &issue);

    GValidatingPopup *popup;
};

// The information, warning or error symbol; null for any other severity.
QIcon validationSeverityIcon(int severity);
QIcon validationIcon(const GValidationState &issue);
// A 16 x 16 icon widget showing the issue's symbol.
GIconWidget *createValidationIconWidget(QWidget *parent, const GValidationState &issue);
