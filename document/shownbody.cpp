/*
 * Keeps track of the one body on show and announces when it changes. Direct requests act at once,
 * while those coming from the document are held in a single slot and served from the event loop.
 * Each path checks that the body belongs to the current document before it is announced.
 */
#include "shownbody.h"

#include "element.h"
#include "elementlistmodel.h"

ShownBody::ShownBody(QObject *parent) : QObject(parent)
{
    // For queued connections and spies on the announcements.
    qRegisterMetaType<Element *>();
}

Element *ShownBody::body() const
{
    return m_body;
}

ElementListModel *ShownBody::document() const
{
    return m_document;
}

bool ShownBody::holds(const Element *body) const
{
    // Null counts as held, since showing none is allowed; without a document nothing else is.
    return !body || (m_document && body->QStandardItem::model() == m_document);
}

void ShownBody::setDocument(ElementListModel *document, Element *body)
{
    if (m_finishOpenEdit)
        m_finishOpenEdit();
    // The old document's signals are cut first, so its later removals or requests cannot act on
    // the new one.
    disconnect(m_removals);
    disconnect(m_requests);
    m_document = document;
    m_requested = nullptr;
    if (document) {
        m_removals
            = connect(document, &QAbstractItemModel::rowsRemoved, this, &ShownBody::forgetBodyGone);
        m_requests
            = connect(document, &ElementListModel::redisplayElement, this, &ShownBody::showLater);
    }
    if (!holds(body))
        body = nullptr;
    if (body == m_body)
        return;
    m_body = body;
    Q_EMIT changed(body);
}

void ShownBody::show(Element *body)
{
    if (body == m_body || !holds(body))
        return;
    if (m_finishOpenEdit)
        m_finishOpenEdit();
    // The edit's end is a step of the body it was typed for, which may have
    // changed what the document holds.
    if (body == m_body || !holds(body))
        return;
    m_requested = nullptr;
    m_body = body;
    Q_EMIT changed(body);
}

void ShownBody::showLater(Element *body)
{
    if (!body)
        return;
    // A request still waiting means a call is already queued, so only the body is replaced: asking
    // for A, then B, shows B once. If show() cleared the request in between, a second call may be
    // queued; whichever runs last finds null and returns.
    const bool queued = m_requested;
    m_requested = body;
    if (!queued)
        QMetaObject::invokeMethod(this, &ShownBody::showRequested, Qt::QueuedConnection);
}

void ShownBody::showRequested()
{
    Element *body = m_requested;
    // Cleared before the announcement, so that a handler asking for a body again gets a newly
    // queued call.
    m_requested = nullptr;
    if (!body || !holds(body))
        return;
    if (body == m_body)
        Q_EMIT valuesChanged(body);
    else
        show(body);
}

void ShownBody::forgetBodyGone()
{
    if (holds(m_body))
        return;
    Element *next = m_fallback ? m_fallback() : nullptr;
    // Not show(): the shown body is gone, whatever the fallback.
    if (!holds(next))
        next = nullptr;
    if (m_finishOpenEdit)
        m_finishOpenEdit();
    m_requested = nullptr;
    m_body = next;
    Q_EMIT changed(next);
}
