#pragma once

#include "owntemplatetags.h"
#include "renderrangeguard.h"
#include "workerloopthreads.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/exception.h>
#include <grantlee/node.h>
#include <grantlee/outputstream.h>
#include <grantlee/template.h>
#include <grantlee/templateloader.h>

#include <QStringList>
#include <QTest>
#include <QTextStream>
#include <QVariantHash>

#include <atomic>

// Template engines to render the same template with: one left as it is,
// with the engine's own tags, and those with the tag libraries a publish
// uses: one rendering each loop on its own thread, and two rendering every
// loop whose body keeps to its turn apart on threads, a turn in each run,
// in runs that never outgrow their text or that often do. The program's
// tags are a plug-in in the build's program folder. Templates that others
// include or extend are held in memory, each load parsing them anew, as a
// publish's loader does.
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

    // A thread for turns, counting the runs it is handed.
    class CountingLoopThreads : public WorkerLoopThreads
    {
    public:
        using WorkerLoopThreads::WorkerLoopThreads;

        bool tryStart(std::function<void()> &task) override
        {
            ++m_runs;
            return WorkerLoopThreads::tryStart(task);
        }

        int runs() const { return m_runs; }

    private:
        std::atomic_int m_runs {0};
    };

    // Why the program's tags did not load, empty when they did.
    QString setUp()
    {
        QString failure;
        for (Grantlee::Engine *engine : {&m_own, &m_apart, &m_outgrown}) {
            engine->addPluginPath(QStringLiteral(VELTRANE_BINARY_DIR));
            const QString reason = OwnTemplateTags::install(*engine, &m_ranges);
            failure = failure.isEmpty() ? reason : failure;
        }
        setLoopThreads(m_apart, &m_apartThreads);
        setLoopThreads(m_outgrown, &m_outgrownThreads);
        for (Grantlee::Engine *engine : {&m_engines, &m_own, &m_apart, &m_outgrown}) {
            engine->addTemplateLoader(m_templates);
            engine->loadDefaultLibraries();
            engine->setSmartTrimEnabled(true);
        }
        return failure;
    }

    Grantlee::Engine &own() { return m_own; }
    // Rendering every loop it may apart, a turn in each run.
    Grantlee::Engine &apart() { return m_apart; }
    // A template the others may include or extend by the name.
    void setTemplate(const QString &name, const QString &text)
    {
        m_templates->setTemplate(name, text);
    }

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

    // Fails the calling test where the program's tags render the text apart
    // from the engine's, or fail where the row says otherwise; a render that
    // succeeds must write something, lest the comparison be empty.
    void expectSameRender(const QString &text, bool fails, const QVariantHash &data)
    {
        const Rendered engines = render(m_engines, text, data);
        for (Grantlee::Engine *engine : {&m_own, &m_apart, &m_outgrown}) {
            const Rendered own = render(*engine, text, data);
            QCOMPARE(own.error, engines.error);
            QCOMPARE(own.errorCode, engines.errorCode);
            QCOMPARE(own.output, engines.output);
            QCOMPARE(!own.error.isEmpty(), fails);
            if (!fails)
                QVERIFY(!own.output.isEmpty());
        }
    }

    // Fails the calling test unless the program's tags render the expected
    // text, for templates the engine's own tags cannot render.
    void expectOwnRender(const QString &text, const QVariantHash &data, const QString &expected)
    {
        for (Grantlee::Engine *engine : {&m_own, &m_apart, &m_outgrown}) {
            const Rendered own = render(*engine, text, data);
            QCOMPARE(own.error, QString());
            QCOMPARE(own.output, expected);
        }
    }

    // Fails the calling test unless rendering the text apart hands runs to
    // the threads where the row says so, or the render fails.
    void expectRendersApart(const QString &text, bool apart, const QVariantHash &data)
    {
        const int runsBefore = m_apartThreads.runs();
        QCOMPARE(render(m_apart, text, data).error, QString());
        QCOMPARE(m_apartThreads.runs() > runsBefore, apart);
    }

    // Fails the calling test unless the program's tags make as many nodes of
    // the text as the engine's, none of them of the engine's class; otherwise
    // the comparisons would compare the engine with itself. Only the engine's
    // nodes name their classes to Qt's meta-objects.
    void expectOwnNodes(const QString &text, const QString &enginesClass)
    {
        const QStringList engines = nodeClasses(m_engines, text);
        const QStringList own = nodeClasses(m_own, text);
        QVERIFY(engines.contains(enginesClass));
        QVERIFY(!own.contains(enginesClass));
        QCOMPARE(own.size(), engines.size());
    }

private:
    static void setLoopThreads(Grantlee::Engine &engine, LoopThreads *threads)
    {
        engine.setProperty(LoopThreads::engineProperty,
                           QVariant::fromValue(static_cast<void *>(threads)));
    }

    static QStringList nodeClasses(Grantlee::Engine &engine, const QString &text)
    {
        const Grantlee::Template parsed = engine.newTemplate(text, QString());
        QStringList classes;
        for (const Grantlee::Node *node : parsed->findChildren<Grantlee::Node *>())
            classes << QString::fromLatin1(node->metaObject()->className());
        return classes;
    }

    QSharedPointer<Grantlee::InMemoryTemplateLoader> m_templates
        = QSharedPointer<Grantlee::InMemoryTemplateLoader>::create();
    Grantlee::Engine m_engines;
    Grantlee::Engine m_own;
    Grantlee::Engine m_apart;
    Grantlee::Engine m_outgrown;
    RenderRangeGuard m_ranges {QStringLiteral("t"), 1000};
    CountingLoopThreads m_apartThreads {3, 1};
    // Runs of two turns that hold at most four characters.
    CountingLoopThreads m_outgrownThreads {3, 2, 4};
};
