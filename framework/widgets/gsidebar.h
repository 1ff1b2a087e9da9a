#pragma once

#include <QList>
#include <QScrollArea>

class GSettingsBase;
class GSideBarBox;
class QSplitter;
class QVBoxLayout;

// A vertical scroll area stacking side-bar boxes, either in a plain layout or
// in a splitter whose handles share the height between them. The mode is
// fixed at construction. Its minimum width makes room for the vertical scroll
// bar unless that is switched off, so a scroll bar never covers the content.
class GSideBar : public QScrollArea
{
    Q_OBJECT

public:
    GSideBar(QWidget *parent, bool useSplitter);

    // Boxes are recorded for saveState and restoreState.
    void addBox(GSideBarBox *box);
    // Any other widget, not recorded; bottom-aligned in layout mode.
    void addWidget(QWidget *widget);
    // Layout mode: keeps the boxes packed at the top. Splitter mode: nothing.
    void addStretch();

    QSize minimumSizeHint() const override;

    // Keys "<box>-expanded" (collapsible boxes only) and, in splitter mode
    // with an object name, "<name>Splitter", in the caller's open group.
    void saveState(GSettingsBase &settings) const;
    // A box without a stored key is expanded.
    void restoreState(GSettingsBase &settings);

    QList<GSideBarBox *> boxes() const { return m_boxes; }

public Q_SLOTS:
    // Hears every move of the vertical scroll bar; the side bar itself has
    // nothing to follow there.
    void onScroll(int value);

private:
    QString splitterKey() const;

    QVBoxLayout *m_layout = nullptr;
    QSplitter *m_splitter = nullptr;
    QList<GSideBarBox *> m_boxes;
};
