#pragma once

#include "guardedprovider.h"

#include <QPointer>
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
class ShownBody;

// The document's sprites, sorted by name and filtered, beside the editor.
// Adds, clones and removes bodies through the document's undo stack. Files
// dropped on the list are taken as copies, so that the source never deletes
// them; a drop is a command and ends the open edit first; the filter field
// takes dropped text the same way and refuses files. Which body the window
// shows is the owner's (ShownBody): a click, a key or the filter asks it,
// and the current row follows what it announces. Only the user moves the
// keyboard focus: no change of the document takes it to the list. A name
// typed into a row, a clone's name and the sprites added keep the
// document's rules: what they refuse is told where it was offered.
class ElementList : public QWidget
{
    Q_OBJECT

public:
    explicit ElementList(QWidget *parent);
    ~ElementList() override;

    // The list of the document's rows, with the first row current. The
    // owner takes no body of a document it is not on: the window hands it
    // the document and the list's current body (currentBody()) after this.
    void setModel(ElementListModel *model);
    // The owner the list asks and follows.
    void setShownBody(ShownBody *shown);
    // The body of the current row; null for none.
    Element *currentBody() const;
    // The list's commands Sprites.Remove and Sprites.Clone, which the window
    // also offers in its tool bar. Their keys act while the focus is in the
    // list.
    GAction *removeCommand() const { return m_removeCommand; }
    GAction *cloneCommand() const { return m_cloneCommand; }

public Q_SLOTS:
    // Asks the owner to show the body of a new current row. The keyboard
    // focus stays where it is: a row made current by the document or by a
    // command does not take it from the field the user is in.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous);
    void openSprite();
    void deleteSprite();
    void cloneSprite();

private Q_SLOTS:
    void on_filterLineEdit_textChanged(const QString &text);
    // Sprites the document refused to add, with their reasons.
    void tellRefused(const QStringList &lines);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void retranslateUi();
    // The model index of a proxy index.
    QModelIndex sourceIndex(const QModelIndex &proxyIndex) const;
    Element *elementAt(const QModelIndex &proxyIndex) const;
    // The body's row under the filter; invalid for none.
    QModelIndex rowOf(Element *body) const;
    // Makes the body's row current; none when it has no row under the filter.
    void follow(Element *body);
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
    QPointer<ShownBody> m_shown;
};
