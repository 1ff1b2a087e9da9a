#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The meaning of a publish's render, to compare the worker's with: the
// template rendered by the engine alone (its own tags and filters, and the
// libraries of the exporter's folder), on the calling thread, over the whole
// template data made at once as plain maps and lists, points included. No
// threads, no parts made as they are read, no values standing for others.
class PlainTemplateRender
{
public:
    struct Rendered
    {
        QString text;
        // The engine's reason; empty when the render succeeded.
        QString error;
    };

    // Renders templateName from the folder, with "global" and "bodies" as a
    // publish names them.
    static Rendered render(const QString &folder, const QString &templateName,
                           const QVariantMap &data);
    // The value with every point as its map {x, y}.
    static QVariant plain(const QVariant &value);
};
