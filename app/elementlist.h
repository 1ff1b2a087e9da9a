#pragma once

#include "guardedprovider.h"

#include <QPersistentModelIndex>
#include <QWidget>

class BodyListView;
class BodyThumbnailModel;
class Element;
class GAction;
class ElementListModel;
class NumberAwareSortModel;
class QDropEvent;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The document's sprites, sorted by name and filtered, beside the editor.
// Announces the body to show and adds, clones and removes bodies through
// the document's undo stack. Files dropped on the list are taken as copies,
// so that the source never deletes them; a drop is a command and ends the
// open edit first; the filter field takes dropped text the same way and
// refuses files. Each selection announces its body
// once: a click that makes a row current is announced as the current change,
// a click on the current row by itself. Only the user moves the keyboard
// focus: no change of the document takes it to the list.
class ElementList : public QWidget
{
    Q_OBJECT

public:
    explicit ElementList(QWidget *parent);
    ~ElementList() override;

    void setModel(ElementListModel *model);
    // The list's commands Sprites.Remove and Sprites.Clone, which the window
    // also offers in its tool bar. Their keys act while the focus is in the
    // list.
    GAction *removeCommand() const { return m_removeCommand; }
    GAction *cloneCommand() const { return m_cloneCommand; }

Q_SIGNALS:
    void didSelectElement(Element *element);

public Q_SLOTS:
    // Turns the list to the body once the current event is handled, so that
    // the panes show its new values. A batch of changes turns it once, to
    // the body asked for last; nothing happens for a body that has left the
    // document by then, or when a body was announced in between, as the
    // user's click on another row is.
    void redisplayElement(Element *element);
    // Announces the body of the new current row. The keyboard focus stays
    // where it is: a row made current by the document or by a command does
    // not take it from the field the user is in.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous);
    void openSprite();
    void deleteSprite();
    void cloneSprite();

private Q_SLOTS:
    void on_filterLineEdit_textChanged(const QString &text);
    void on_elementList_clicked(const QModelIndex &index);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void retranslateUi();
    // The model index of a proxy index.
    QModelIndex sourceIndex(const QModelIndex &proxyIndex) const;
    Element *elementAt(const QModelIndex &proxyIndex) const;
    void announce(Element *element);
    void showPendingRedisplay();
    // After rows left the document: a shown body among them gives way to
    // the current row's body, or to none.
    void forgetBodiesGone();
    bool acceptsAsCopy(const QDropEvent *event) const;
    // Drops on the filter field; true for those it refuses.
    bool filterFieldEvent(QEvent *event);

    QVBoxLayout *m_layout = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLineEdit *m_filterLineEdit = nullptr;
    GAction *m_removeCommand = nullptr;
    GAction *m_cloneCommand = nullptr;
    BodyListView *m_elementList = nullptr;
    GuardedProvider<ElementListModel> m_model;
    BodyThumbnailModel *m_thumbnails = nullptr;
    NumberAwareSortModel *m_proxy = nullptr;
    // The body announced last, which the window shows.
    GuardedProvider<Element> m_announced;
    // The body to turn to when the queued redisplay runs.
    GuardedProvider<Element> m_pendingRedisplay;
    bool m_redisplayQueued = false;
    // The view's current row when the mouse button last went down.
    QPersistentModelIndex m_currentAtPress;
};
