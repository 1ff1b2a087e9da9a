#pragma once

#include "owntemplatetags.h"
#include "renderrangeguard.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/exception.h>
#include <grantlee/node.h>
#include <grantlee/outputstream.h>
#include <grantlee/template.h>

#include <QStringList>
#include <QTextStream>
#include <QVariantHash>

// Two template engines to render the same template with: one left as it
// is, with the engine's own tags, and one with the tag libraries a publish
// uses. The program's tags are a plug-in in the build's program folder.
class TemplateEngines
{
    class EscapeMarkingStream : public Grantlee::OutputStream
    {
    public:
        using Grantlee::OutputStream::OutputStream;

        QString escape(const QString &input) const override
        {
            return QLatin1Char('<') + Grantlee::OutputStream::escape(input) + QLatin1Char('>');
        }

        QSharedPointer<Grantlee::OutputStream> clone(QTextStream *stream) const override
        {
            return QSharedPointer<EscapeMarkingStream>::create(stream);
        }
    };

public:
    struct Rendered
    {
        QString output;
        QString error;
        int errorCode = Grantlee::NoError;
    };

    // Why the program's tags did not load, empty when they did.
    QString setUp()
    {
        m_own.addPluginPath(QStringLiteral(VELTRANE_BINARY_DIR));
        const QString failure = OwnTemplateTags::install(m_own, &m_ranges);
        for (Grantlee::Engine *engine : {&m_engines, &m_own}) {
            engine->loadDefaultLibraries();
            engine->setSmartTrimEnabled(true);
        }
        return failure;
    }

    Grantlee::Engine &engines() { return m_engines; }
    Grantlee::Engine &own() { return m_own; }

    // Rendered into a stream that marks what it escapes, so that the output
    // also shows what was escaped.
    static Rendered render(Grantlee::Engine &engine, const QString &text, const QVariantHash &data)
    {
        const Grantlee::Template parsed = engine.newTemplate(text, QStringLiteral("t"));
        if (parsed->error())
            return {QString(), parsed->errorString(), parsed->error()};
        Grantlee::Context context(data);
        QString output;
        QTextStream textStream(&output);
        EscapeMarkingStream stream(&textStream);
        parsed->render(&stream, &context);
        textStream.flush();
        return {output, parsed->error() ? parsed->errorString() : QString(), parsed->error()};
    }

    // The class names of all nodes the engine makes of the text.
    static QStringList nodeClasses(Grantlee::Engine &engine, const QString &text)
    {
        const Grantlee::Template parsed = engine.newTemplate(text, QString());
        QStringList classes;
        for (const Grantlee::Node *node : parsed->findChildren<Grantlee::Node *>())
            classes << QString::fromLatin1(node->metaObject()->className());
        return classes;
    }

private:
    Grantlee::Engine m_engines;
    Grantlee::Engine m_own;
    RenderRangeGuard m_ranges {QStringLiteral("t"), 1000};
};
