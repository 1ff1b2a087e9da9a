#pragma once

#include "guardedprovider.h"

#include <QPersistentModelIndex>
#include <QWidget>

class Element;
class ElementListModel;
class NumberAwareSortModel;
class QDropEvent;
class QLabel;
class QLineEdit;
class QListView;
class QVBoxLayout;

// The document's sprites, sorted by name and filtered, beside the editor.
// Announces the body to show and adds, clones and removes bodies through
// the document's undo stack. Files dropped on the list are taken as copies,
// so that the source never deletes them. Each selection announces its body
// once: a click that makes a row current is announced as the current change,
// a click on the current row by itself.
class ElementList : public QWidget
{
    Q_OBJECT

public:
    explicit ElementList(QWidget *parent);
    ~ElementList() override;

    void setModel(ElementListModel *model);

Q_SIGNALS:
    void didSelectElement(Element *element);

public Q_SLOTS:
    void redisplayElement(Element *element);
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
    bool acceptsAsCopy(const QDropEvent *event) const;

    QVBoxLayout *m_layout = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLineEdit *m_filterLineEdit = nullptr;
    QListView *m_elementList = nullptr;
    GuardedProvider<ElementListModel> m_model;
    NumberAwareSortModel *m_proxy = nullptr;
    // The view's current row when the mouse button last went down.
    QPersistentModelIndex m_currentAtPress;
};
