/*
 * Builds one popup row for an issue and maps severities to symbols. A click on a push button
 * triggers the matching GValidateButton, whose revalidate signal is passed on as the popup's own,
 * which is where GPopupIcon listens. The free functions at the end supply the symbol both for
 * these rows and for the popup icon.
 */
#include "gpopupiconvalidationbox.h"

#include "brvicons.h"
#include "giconwidget.h"
#include "gvalidatebutton.h"
#include "gvalidatingpopup.h"
#include "gvalidationstate.h"
#include "iconhelpers.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int symbolSize = 16;
constexpr int rowSpacing = 15;
constexpr int rowMargin = 3;
constexpr int textSpacing = 10;
} // namespace

GPopupIconValidationBox::GPopupIconValidationBox(const GValidationState &issue,
                                                 GValidatingPopup *popup)
    : QWidget(popup), popup(popup)
{
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(createValidationIconWidget(this, issue), 0, Qt::AlignTop);
    auto *inner = new QVBoxLayout;
    outer->addLayout(inner);

    auto *label = new QLabel(issue.message(), this);
    // The label does not open links itself, so the slot gets to hide the popup first.
    connect(label, &QLabel::linkActivated, this, &GPopupIconValidationBox::linkActivated);
    inner->addWidget(label);
    if (issue.hasButtons())
        inner->addLayout(createButtonRow(issue));

    outer->setSpacing(rowSpacing);
    outer->setContentsMargins(rowMargin, rowMargin, rowMargin, rowMargin);
    inner->setSpacing(textSpacing);
}

QHBoxLayout *GPopupIconValidationBox::createButtonRow(const GValidationState &issue)
{
    auto *row = new QHBoxLayout;
    row->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Held in a const list so that the loop below does not detach it.
    const QList<GValidateButton *> buttons = issue.buttons();
    for (GValidateButton *button : buttons) {
        auto *pushButton = new QPushButton(button->text(), this);
        // The GValidateButtons come with the issue and only the push buttons are created here, as
        // children of the row. Qt removes these connections when either end is destroyed.
        connect(pushButton, &QPushButton::clicked, button, &GValidateButton::triggerExecution);
        connect(button, &GValidateButton::revalidate, popup, &GValidatingPopup::revalidate);
        row->addWidget(pushButton);
    }
    return row;
}

void GPopupIconValidationBox::linkActivated(const QString &url)
{
    // Hidden first, so the popup does not stay on top of what the link opens.
    popup->hide();
    QDesktopServices::openUrl(QUrl(url));
}

QIcon validationSeverityIcon(int severity)
{
    switch (severity) {
    case GValidationState::Information:
        return svgIcon(iconSmallColoredInfo);
    case GValidationState::Warning:
        return svgIcon(iconSmallColoredWarning);
    case GValidationState::Error:
        return svgIcon(iconSmallColoredError);
    // GPopupIcon::setSeverityIcon relies on this null icon to recognise a severity without a
    // symbol.
    default:
        return QIcon();
    }
}

QIcon validationIcon(const GValidationState &issue)
{
    return validationSeverityIcon(issue.severity());
}

GIconWidget *createValidationIconWidget(QWidget *parent, const GValidationState &issue)
{
    auto *widget = new GIconWidget(parent);
    widget->setIcon(validationIcon(issue));
    // A fixed size keeps the rows aligned whatever sizes the icon offers; GPopupIcon takes the
    // icon's first available size instead.
    widget->setFixedSize(symbolSize, symbolSize);
    return widget;
}
