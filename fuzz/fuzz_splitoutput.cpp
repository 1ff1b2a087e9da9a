#include "error.h"
#include "publisher.h"
#include "splitmanifest.h"
#include "splitoutputwriter.h"
#include "stagedoutput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Feeds arbitrary text to the render worker's split and the program's commit
// of its files, both in this process, and checks that nothing
// lands outside the output folder. The output folder sits a few levels deep
// in a scratch folder, so that names climbing out of it stay visible, and
// holds links that lead out: to a folder, to a file and nowhere.
namespace {

const QString outsideText = QStringLiteral("outside");

[[noreturn]] void fail(const char *what, const QString &path)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(path));
    std::abort();
}

// The scratch folder around the output folder, and the check of its contents.
class Scratch
{
public:
    Scratch()
    {
        if (!m_root.isValid())
            fail("cannot create a scratch folder", m_root.path());
        m_outside = m_root.filePath(QStringLiteral("outside"));
        m_output = m_root.filePath(QStringLiteral("a/b/c/output"));
        QDir().mkpath(m_outside);
        QFile target(outsidePath());
        if (!target.open(QIODevice::WriteOnly) || target.write(outsideText.toUtf8()) < 0)
            fail("cannot write", target.fileName());
        for (const QString &folder :
             {QStringLiteral("a"), QStringLiteral("a/b"), QStringLiteral("a/b/c"),
              QStringLiteral("outside"), QStringLiteral("outside/file.txt")})
            m_expected.insert(m_root.filePath(folder));
    }

    QString output() const { return m_output; }

    // A fresh output folder with its three links out.
    void reset() const
    {
        QDir(m_output).removeRecursively();
        QDir().mkpath(m_output);
        QFile::link(m_outside, m_output + QStringLiteral("/up"));
        QFile::link(outsidePath(), m_output + QStringLiteral("/file.txt"));
        QFile::link(m_root.filePath(QStringLiteral("missing")),
                    m_output + QStringLiteral("/dangling"));
    }

    void checkNothingOutside() const
    {
        QDirIterator entries(m_root.path(),
                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            if (path != m_output && !path.startsWith(m_output + QLatin1Char('/'))
                && !m_expected.contains(path))
                fail("written outside the output folder", path);
        }
        QFile target(outsidePath());
        if (!target.open(QIODevice::ReadOnly) || target.readAll() != outsideText.toUtf8())
            fail("file outside the output folder changed", target.fileName());
    }

private:
    QString outsidePath() const { return m_outside + QStringLiteral("/file.txt"); }

    QTemporaryDir m_root;
    QString m_outside;
    QString m_output;
    QSet<QString> m_expected;
};

// What a publish does with a multi-file exporter's text, in the worker and
// then in the program.
void splitAndCommit(const QString &folder, const QByteArray &text)
{
    StagedOutput staged(folder);
    const int fileBudget = Publisher::maximumFiles;
    const SplitOutputWriter writer(folder, staged.descriptor(), fileBudget,
                                   QStringLiteral("too many files"));
    staged.commit(SplitManifest::encoded(writer.write(text)), fileBudget, nullptr, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Scratch scratch;
    scratch.reset();
    try {
        // The worker is handed the template's text, always UTF-8.
        splitAndCommit(scratch.output(),
                       QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)).toUtf8());
    } catch (const Error &) {
    }
    scratch.checkNothingOutside();
    return 0;
}
