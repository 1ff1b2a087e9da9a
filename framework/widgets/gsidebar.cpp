/*
 * Stacks widgets in either a splitter or a box layout; exactly one of m_splitter and m_layout is
 * set, and the methods branch on which. Boxes are also listed in m_boxes, which saveState and
 * restoreState walk, building the keys from object names. So names have to be set, and boxes
 * added, before either is called.
 */
#include "gsidebar.h"

#include "gsettingsbase.h"
#include "gsidebarbox.h"

#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int stretchFactor = 100;
const QString expandedSuffix = QStringLiteral("-expanded");
const QString splitterSuffix = QStringLiteral("Splitter");

} // namespace

GSideBar::GSideBar(QWidget *parent, bool useSplitter) : QScrollArea(parent)
{
    QWidget *content = nullptr;
    if (useSplitter) {
        m_splitter = new QSplitter(Qt::Vertical, this);
        m_splitter->setChildrenCollapsible(false);
        content = m_splitter;
    } else {
        content = new QWidget(this);
        m_layout = new QVBoxLayout(content);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }
    setWidget(content);
    setWidgetResizable(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GSideBar::onScroll);
}

void GSideBar::onScroll(int) { }

void GSideBar::addBox(GSideBarBox *box)
{
    m_boxes.append(box);
    if (m_splitter)
        m_splitter->addWidget(box);
    else
        m_layout->addWidget(box);
}

void GSideBar::addWidget(QWidget *widget)
{
    if (m_splitter)
        m_splitter->addWidget(widget);
    else
        m_layout->addWidget(widget, 0, Qt::AlignBottom);
}

void GSideBar::addStretch()
{
    if (m_layout)
        m_layout->addStretch(stretchFactor);
}

QSize GSideBar::minimumSizeHint() const
{
    // With the scroll bar off the whole content must fit, height included. Otherwise a content
    // width of 200 and a bar of 15 give 215, and the height stays at the explicit minimum because
    // the rest can scroll.
    const QSize inner = m_splitter ? m_splitter->minimumSizeHint() : m_layout->minimumSize();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return inner;
    return QSize(inner.width() + verticalScrollBar()->sizeHint().width(), minimumSize().height());
}

void GSideBar::saveState(GSettingsBase &settings) const
{
    for (const GSideBarBox *box : m_boxes) {
        if (box->isCollapsible())
            settings.setValue(box->objectName() + expandedSuffix, box->isExpanded());
    }
    if (m_splitter && !objectName().isEmpty())
        settings.setValue(splitterKey(), m_splitter->saveState());
}

void GSideBar::restoreState(GSettingsBase &settings)
{
    for (GSideBarBox *box : qAsConst(m_boxes))
        box->setExpanded(settings.value(box->objectName() + expandedSuffix, true).toBool());
    // Without a stored state the byte array is empty, which QSplitter rejects, leaving its sizes
    // alone. The state lists sizes by position, so the widgets must be added in the order they had
    // when it was saved.
    if (m_splitter && !objectName().isEmpty())
        m_splitter->restoreState(settings.value(splitterKey()).toByteArray());
}

QString GSideBar::splitterKey() const
{
    return objectName() + splitterSuffix;
}
