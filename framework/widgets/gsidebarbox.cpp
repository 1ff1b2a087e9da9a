/*
 * The title holds the expanded state and the content's visibility follows it: a toggle in the
 * title arrives by signal, while setExpanded sets both itself. m_content is set from the
 * constructor on, so the other methods use it without a null check.
 */
#include "gsidebarbox.h"

#include "gexpandingtitle.h"
#include "theme.h"
#include "themestylesheets.h"

#include <QVBoxLayout>

GSideBarBox::GSideBarBox(const QString &title, QWidget *parent, int titleStyle)
    : QWidget(parent), m_layout(new QVBoxLayout(this)),
      m_title(new GExpandingTitle(title, this, titleStyle))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_title);
    connect(m_title, &GExpandingTitle::toggleExpanded, this, &GSideBarBox::setContentVisible);
    // Must follow the creation of m_title, because setWidget asks it whether the box is expanded.
    setWidget(new QWidget(this));
    setThemedStyleSheet(this, comboPopupStyleSheet);
}

void GSideBarBox::setWidget(QWidget *widget)
{
    // The box always has content; keeping the current one must not delete it.
    if (!widget || widget == m_content)
        return;
    // Taken over first: the new content may live inside the old one.
    widget->setParent(this);
    if (m_content) {
        m_layout->removeWidget(m_content);
        delete m_content;
    }
    m_content = widget;
    // Hidden explicitly before it joins the layout, since a layout shows added widgets that were
    // not hidden by a call.
    if (!isExpanded())
        m_content->hide();
    m_layout->addWidget(m_content);
}

void GSideBarBox::setContentLayout(QLayout *layout)
{
    m_content->setLayout(layout);
}

QLayout *GSideBarBox::contentLayout() const
{
    return m_content->layout();
}

void GSideBarBox::addTitleAction(QAction *action)
{
    m_title->addAction(action);
}

void GSideBarBox::setCollapsible(bool collapsible)
{
    m_title->setCollapsible(collapsible);
}

bool GSideBarBox::isCollapsible() const
{
    return m_title->isCollapsible();
}

void GSideBarBox::setExpanded(bool expanded)
{
    m_title->setExpanded(expanded);
    setContentVisible(expanded);
}

bool GSideBarBox::isExpanded() const
{
    return m_title->isExpanded();
}

void GSideBarBox::setContentVisible(bool visible)
{
    m_content->setVisible(visible);
}

void GSideBarBox::setChildVisible(QWidget *child, bool visible)
{
    child->setVisible(visible);
    // Inner layout first: the box's own layout computes its height from the content's new size
    // hint.
    if (QLayout *contentLayout = m_content->layout())
        contentLayout->activate();
    m_layout->activate();
}
