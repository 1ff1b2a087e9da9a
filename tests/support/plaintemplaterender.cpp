/*
 * Turns template data into plain maps and lists by recursion, then loads a template with a freshly
 * configured engine and renders it into a string. The conversion runs over the whole data before
 * the context is filled, so points nested in its maps and lists reach the template as maps. A
 * failure in loading, parsing or rendering gives an empty text with a reason.
 */
#include "plaintemplaterender.h"

#include "pointlist.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/outputstream.h>
#include <grantlee/template.h>
#include <grantlee/templateloader.h>

#include <QCoreApplication>
#include <QPointF>
#include <QTextStream>
#include <QVariantList>

namespace {

QVariantMap pointMap(const QPointF &point)
{
    return {{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}};
}

} // namespace

QVariant PlainTemplateRender::plain(const QVariant &value)
{
    // PointList gets its type id at run time, so it cannot be a case label of the switch below.
    if (value.userType() == qMetaTypeId<PointList>()) {
        const PointList points = value.value<PointList>();
        QVariantList maps;
        for (const QPointF &point : points.points())
            maps << pointMap(point);
        return maps;
    }
    switch (value.userType()) {
    case QMetaType::QPointF:
        return pointMap(value.toPointF());
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        // The reference lets each item be replaced in the copy; the recursion reaches points at
        // any depth, such as a list inside a map.
        for (QVariant &item : list)
            item = plain(item);
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (QVariant &item : map)
            item = plain(item);
        return map;
    }
    default:
        return value;
    }
}

PlainTemplateRender::Rendered PlainTemplateRender::render(const QString &folder,
                                                          const QString &templateName,
                                                          const QVariantMap &data)
{
    Grantlee::Engine engine;
    auto loader = QSharedPointer<Grantlee::FileSystemTemplateLoader>::create();
    loader->setTemplateDirs({folder});
    engine.addTemplateLoader(loader);
    // Set up as the program set it up: its plug-in paths, and the library
    // of scripts with the default libraries loaded, which makes the script
    // engine whether or not the exporter has a library of scripts.
    const QString applicationDir = QCoreApplication::applicationDirPath();
    engine.addPluginPath(folder);
    engine.addPluginPath(applicationDir + QLatin1String("/../PlugIns"));
    engine.addPluginPath(applicationDir + QLatin1String("/import/grantlee-build/install/lib"));
    engine.addDefaultLibrary(QStringLiteral("grantlee_scriptabletags"));
    engine.loadDefaultLibraries();
    engine.setSmartTrimEnabled(true);

    const Grantlee::Template parsed = engine.loadByName(templateName);
    if (!parsed)
        return {QString(), QStringLiteral("the template %1 cannot be loaded").arg(templateName)};
    // A template can load and still hold a parse error, so both are checked before rendering.
    if (parsed->error())
        return {QString(), parsed->errorString()};
    const QVariantMap plainData = plain(data).toMap();
    Grantlee::Context context;
    context.insert(QStringLiteral("global"), plainData);
    // The same converted value under a second name; without a bodies entry it is an invalid
    // QVariant.
    context.insert(QStringLiteral("bodies"), plainData.value(QStringLiteral("bodies")));
    QString text;
    QTextStream textStream(&text);
    Grantlee::OutputStream stream(&textStream);
    parsed->render(&stream, &context);
    textStream.flush();
    // Rendering can fail on a template that parsed; the text written until then is dropped.
    if (parsed->error())
        return {QString(), parsed->errorString()};
    return {text, QString()};
}
