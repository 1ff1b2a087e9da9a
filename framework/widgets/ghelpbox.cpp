/*
 * Builds a band for one help item and turns clicks on it into signals, ignore-list entries and
 * solution calls. The constructor adds text, solution buttons and close button from left to right
 * into one horizontal layout. User actions mostly run in two steps: the box hides at once, and the
 * real work follows through a queued connection when control is back in the event loop. Receivers
 * of the signals may destroy the box, so the slots copy what they need into locals before they
 * emit.
 */
#include "ghelpbox.h"

#include "brvicons.h"
#include "gglobalignorelist.h"
#include "gprojectignorelist.h"
#include "gsettings.h"
#include "gusageeventhook.h"
#include "iconhelpers.h"
#include "richtextlabel.h"
#include "safeurlopener.h"
#include "theme.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int textMinimumWidth = 200;
constexpr int textMargin = 12;
constexpr int solutionMargin = 14;
constexpr int solutionSpacing = 6;
constexpr int solutionStretch = 100;
constexpr int closeButtonSize = 22;
} // namespace

GHelpBox::GHelpBox(const GHelpItem &item, IProjectIgnoreList *projectIgnoreList, QWidget *parent)
    : QFrame(parent), item(item), projectIgnoreList(projectIgnoreList)
{
    const int type = item.type();
    // The lambda captures the type by value and not the box, so it can be called without reaching
    // into this object.
    setThemedStyleSheet(this, [type] { return helpBoxStyleSheet(type); });
    layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);

    addTextLabel();
    addSolutionButtons();
    if (item.type() != GHelpItem::Error)
        addCloseButton();

    GSettings settings;
    // The report goes out only while the id is not marked as displayed, and the mark is set
    // directly after it.
    if (settings.isHelpItemNotYetDisplayed(item.id())) {
        GUsageEventHook::report(QStringLiteral("help item displayed"),
                                {{QStringLiteral("id"), item.id()}});
        settings.setHelpItemDisplayed(item.id());
    }
}

void GHelpBox::addTextLabel()
{
    // The text comes from a feed: it keeps its links but reads no local file.
    auto *label = new RichTextLabel(item.text(), this);
    label->setObjectName(QStringLiteral("helpText"));
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    // Lets the layout ask for a height that fits the text as wrapped at the current width.
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    label->setMinimumWidth(textMinimumWidth);
    label->setContentsMargins(textMargin, textMargin, textMargin, textMargin);
    layout->addWidget(label);
    connect(label, &RichTextLabel::linkActivated, this, &GHelpBox::linkActivated);
}

void GHelpBox::addSolutionButtons()
{
    const QList<GHelpItem::Solution> solutions = item.solutions();
    if (solutions.isEmpty())
        return;
    auto *column = new QVBoxLayout;
    column->setContentsMargins(solutionMargin, solutionMargin, solutionMargin, solutionMargin);
    column->setSpacing(solutionSpacing);
    layout->addLayout(column);
    for (int i = 0; i < solutions.size(); ++i) {
        auto *button = new QPushButton(solutions.at(i).label(), this);
        // A click on the button must not take the keyboard focus away from the field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        column->addWidget(button);
        // The group id is the solution's index; solutionButtonClicked() uses it to look the
        // solution up again, so the order must stay the same.
        buttonGroup.addButton(button, i);
    }
    // The stretch takes the spare height, which keeps the buttons at the top beside a long text.
    column->addStretch(solutionStretch);
    connect(&buttonGroup, &QButtonGroup::idClicked, this, &QWidget::hide);
    // Queued, so the solution runs after the button has finished handling its click; it may change
    // the document or remove this box. If the box is gone by then, Qt drops the call.
    connect(&buttonGroup, &QButtonGroup::idClicked, this, &GHelpBox::solutionButtonClicked,
            Qt::QueuedConnection);
}

void GHelpBox::addCloseButton()
{
    auto *button = new QPushButton(svgIcon(iconSmallClear), QString(), this);
    button->setObjectName(QStringLiteral("closeButton"));
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; } "
                       "QPushButton:hover { border: none; background: rgba(0,0,0,0.1); }"));
    connect(button, &QPushButton::clicked, this, &GHelpBox::closeClicked);
    button->setFixedSize(closeButtonSize, closeButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button, 0, Qt::AlignTop);
}

void GHelpBox::closeClicked()
{
    switch (item.ignoreAction()) {
    case GHelpItem::IgnoreGlobally:
        hide();
        // Nothing after this call may use a member, since it emits signals whose receivers may
        // remove the box.
        ignoreGlobally();
        break;
    case GHelpItem::IgnoreGloballyOrInProject:
        // Without a project list just one choice would be left, so no menu is shown.
        if (!projectIgnoreList) {
            hide();
            ignoreGlobally();
            break;
        }
        popUpMenu(tr("Ignore in project"), SLOT(ignoreInProject()), tr("Ignore always"),
                  SLOT(ignoreGlobally()));
        break;
    case GHelpItem::IgnoreGloballyOrRemindMeLater:
        popUpMenu(tr("Remind me later"), SLOT(remindMeLater()), tr("Don't show again"),
                  SLOT(ignoreGlobally()));
        break;
    default:
        break;
    }
}

// The slots come as SLOT() strings because the caller picks them at run time. Such a connection is
// resolved by name, so renaming a slot without its string still compiles but no longer connects.
void GHelpBox::popUpMenu(const QString &firstText, const char *firstSlot, const QString &secondText,
                         const char *secondSlot)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("dismissMenu"));
    const QList<QPair<QString, const char *>> entries
        = {{firstText, firstSlot}, {secondText, secondSlot}};
    for (const auto &entry : entries) {
        QAction *action = menu->addAction(entry.first);
        // Direct connection: the box disappears as soon as an entry is chosen, while the slot
        // below waits for the event loop. Closing the menu without a choice leaves the box as it
        // was.
        connect(action, &QAction::triggered, this, &QWidget::hide);
        connect(action, SIGNAL(triggered()), this, entry.second, Qt::QueuedConnection);
    }
    // popup() returns at once, so closeClicked() ends while the menu is still open.
    menu->popup(QCursor::pos());
}

void GHelpBox::ignoreInProject()
{
    // A receiver may rebuild the zone; keep what this box still needs.
    const QString id = item.id();
    IProjectIgnoreList *list = projectIgnoreList;
    Q_EMIT dismissed(id, QStringLiteral("project"));
    if (list)
        list->ignore(id);
}

void GHelpBox::ignoreGlobally()
{
    const QString id = item.id();
    Q_EMIT dismissed(id, QStringLiteral("global"));
    // Uses the local id and the process-wide list, so it works even if a receiver has destroyed
    // the box.
    GGlobalIgnoreList::instance()->ignore(id);
}

void GHelpBox::remindMeLater()
{
    const QString id = item.id();
    Q_EMIT dismissed(id, QStringLiteral("later"));
    GGlobalIgnoreList::instance()->remindLater(id);
}

void GHelpBox::solutionButtonClicked(int id)
{
    // Fetched before the signal, because afterwards the item may be gone with the box.
    const QList<GHelpItem::Solution> solutions = item.solutions();
    Q_EMIT solutionTriggered(item.id(), id);
    if (id >= 0 && id < solutions.size())
        solutions.at(id).trigger();
}

void GHelpBox::linkActivated(const QString &url)
{
    const QString id = item.id();
    // The signal and the usage report come before the opener is called, so they do not depend on
    // whether the link opens.
    Q_EMIT urlClicked(id, url);
    GUsageEventHook::report(QStringLiteral("help item url clicked"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("url"), url}});
    SafeUrlOpener::open(url);
}
