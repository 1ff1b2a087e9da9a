#pragma once

#include <QFileDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The framework's file and folder choosers. Every function runs its dialog
// through one replaceable runner, so tests answer dialogs without a desktop;
// the returned paths are brought into composed Unicode form afterwards, and
// the open and save choosers report to the finished hook. The names of the
// file types may come from an exporter: the filter shows them through the
// bounded path (OutsideText::name).
class GFileDialog
{
public:
    struct FileTypes
    {
        // Each with its leading ".", in display order.
        QStringList extensions;
        // An extension without an entry has an empty description.
        QHash<QString, QString> descriptions;
    };

    enum class Kind { ExistingDirectory, OpenFile, SaveFile, OpenFiles };

    struct Request
    {
        Kind kind = Kind::OpenFile;
        QWidget *parent = nullptr;
        QString caption;
        QString directory;
        QString filter;
        QFileDialog::Options options;
        // Without its dot; empty for none.
        QString defaultSuffix;
        // Where a multi-open dialog reports the filter in use; may be null.
        QString *selectedFilter = nullptr;
    };

    // The chosen paths, or nothing when the user cancelled.
    using Runner = std::function<std::optional<QStringList>(const Request &)>;
    using FinishedHook = std::function<void(bool chosen)>;

    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                                        QFileDialog::Options options);
    static QString fileFilter(const FileTypes &types, bool addAllFiles, bool addAllKnown);
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const FileTypes &types, bool addAllFiles, bool addAllKnown,
                                   QFileDialog::Options options);
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const FileTypes &types, bool addAllFiles, bool addAllKnown,
                                   QFileDialog::Options options);
    static QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                        const QString &filter, QString *selectedFilter,
                                        QFileDialog::Options options);
    static QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                        const FileTypes &types, bool addAllFiles, bool addAllKnown,
                                        QFileDialog::Options options);

    static void setFinishedHook(FinishedHook hook);
    // Replaces the runner; an empty one restores Qt's dialogs. Returns the
    // previous runner.
    static Runner setRunner(Runner runner);
    // Qt's dialogs, as the default runner shows them.
    static std::optional<QStringList> runQtDialog(const Request &request);

private:
    static std::optional<QStringList> run(const Request &request);
    static QString chosenFile(const Request &request);
};
