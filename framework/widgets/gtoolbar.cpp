/*
 * Wraps a QToolBar and sets its look once in the constructor. Actions pass through addAction,
 * which shortens the caption where iconTextFor finds a mnemonic group and then silences the new
 * button's tool tip.
 */
#include "gtoolbar.h"

#include "theme.h"
#include "themestylesheets.h"
#include "widgetutils.h"

#include <QAction>
#include <QMainWindow>
#include <QRegularExpression>
#include <QToolBar>

namespace {

constexpr int toolBarIconSide = 24;
constexpr int fixedSpacerWidth = 50;

} // namespace

GToolBar::GToolBar(const QString &title, QWidget *parent) : m_toolBar(new QToolBar(title, parent))
{
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    m_toolBar->setObjectName(QStringLiteral("GToolBar"));
    // The sheet's rgba shades depend on the scheme, so it follows every switch.
    setThemedStyleSheet(m_toolBar, toolBarStyleSheet, true);
    m_toolBar->setIconSize(QSize(toolBarIconSide, toolBarIconSide));
}

GToolBar::~GToolBar()
{
    // Null when the parent deleted the bar first, and deleting null does nothing.
    delete m_toolBar.data();
}

void GToolBar::addToMainWindow(QMainWindow *window)
{
    window->addToolBar(m_toolBar);
}

void GToolBar::addSpacer(bool expanding)
{
    auto *spacer = new QWidget(m_toolBar);
    if (expanding)
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    else
        spacer->setFixedWidth(fixedSpacerWidth);
    m_toolBar->addWidget(spacer);
}

void GToolBar::addAction(QAction *action)
{
    const QString iconText = iconTextFor(action->text());
    if (!iconText.isNull())
        action->setIconText(iconText);
    m_toolBar->addAction(action);
    // The button exists only once the action has been added.
    installToolTipIgnore(m_toolBar->widgetForAction(action));
}

void GToolBar::setIconSize(const QSize &size)
{
    m_toolBar->setIconSize(size);
}

QString GToolBar::iconTextFor(const QString &text)
{
    // Matches exactly one character after the ampersand: "(&P)" but not "(&&)".
    static const QRegularExpression mnemonicGroup(QStringLiteral("\\(&[^&)]\\)"));
    if (!text.contains(mnemonicGroup))
        return QString();
    QString iconText = text;
    // The group goes before the single "&" signs, or "(P)" would stay: "Publish (&P)..." becomes
    // "Publish ...", then "Publish " and at last "Publish".
    iconText.remove(mnemonicGroup);
    iconText.remove(QStringLiteral("..."));
    iconText.remove(QLatin1Char('&'));
    return iconText.trimmed();
}
