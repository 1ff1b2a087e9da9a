#pragma once

#include "gconditionalhelpitem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// Reads the web service's help-item feed: a JSON object from item id to an
// entry (an object, or an array of split-test treatments), or an empty
// array. Entries that are malformed yield no item and leave no gap; split
// tests are registered in the process's split-test table as they are read.
class HelpItemFeed
{
public:
    struct Parsed
    {
        bool isJson = false;
        QString errorString;
        QJsonValue document;
    };

    // Also accepts a lone scalar as the whole document, so that it is told
    // apart from text that is not JSON at all.
    static Parsed parse(const QByteArray &body);
    // The items in id order; wellFormed is cleared for a document that is
    // neither an object nor an empty array.
    static QList<GConditionalHelpItem> read(const QJsonValue &document, bool *wellFormed);
    // Null item (not valid) when the entry yields none.
    static GConditionalHelpItem readEntry(const QString &id, const QJsonObject &entry,
                                          bool fromSplitTest);
    static GConditionalHelpItem readSplitTestEntry(const QString &id, const QJsonArray &treatments);
};
