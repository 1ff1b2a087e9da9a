#pragma once

#include "guardedprovider.h"

#include <QObject>

#include <functional>

class Element;
class ElementListModel;

// Which body of the document the window shows, held beside the document as
// a selection model sits beside its model. Every way the shown body changes
// asks here: the list's click, key or filter, a removal, a step that asks to
// show its body, another document. A request ends the open edit first, so a
// typed value stays a step of its own on the body it was typed for, and a
// body that differs from the shown one is then announced once. Only bodies
// in the document are shown: one that has left it is never announced, and
// the shown body leaving gives way to the fallback (the list's current row)
// or to none. The panes follow changed(); whoever asks never hears its own
// request back as a new one, since a request for the shown body is no
// change.
class ShownBody : public QObject
{
    Q_OBJECT

public:
    explicit ShownBody(QObject *parent = nullptr);

    Element *body() const;
    ElementListModel *document() const;

    // Ends the open edit before the shown body changes; the window gives
    // its command gate, which lies above the document.
    void setFinishOpenEdit(std::function<void()> finish) { m_finishOpenEdit = std::move(finish); }
    // The body to show when the shown one leaves the document; null for none.
    void setFallback(std::function<Element *()> fallback) { m_fallback = std::move(fallback); }

    // Another document, showing the body given (one of its rows) or none.
    // Whoever lists the document's rows takes it first, so that its rows
    // are settled when a removal reaches the owner.
    void setDocument(ElementListModel *document, Element *body);

public Q_SLOTS:
    // Shows the body at once; a body outside the document, or the one
    // shown, changes nothing.
    void show(Element *body);
    // Shows the body once the current event is handled, as a step of the
    // document asks for its body: a batch shows the body asked for last,
    // once; a body that left the document by then, or a request overtaken
    // by a body shown in between, changes nothing. The shown body asked for
    // again is shown anew (valuesChanged).
    void showLater(Element *body);

Q_SIGNALS:
    // The window shows another body, or none.
    void changed(Element *body);
    // The shown body changed, once for a batch of changes, after the
    // change is handled: the panes show its new values.
    void valuesChanged(Element *body);

private:
    bool holds(const Element *body) const;
    void showRequested();
    // After rows left the document: a shown body among them gives way.
    void forgetBodyGone();

    GuardedProvider<ElementListModel> m_document;
    GuardedProvider<Element> m_body;
    // The body showLater asked for last, until it is shown.
    GuardedProvider<Element> m_requested;
    std::function<void()> m_finishOpenEdit;
    std::function<Element *()> m_fallback;
    QMetaObject::Connection m_removals;
    QMetaObject::Connection m_requests;
};
