#pragma once

#include <grantlee/templateloader.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <limits>

// Loads the templates of one render from the exporter's folder and refuses a
// template that is still in use further up: one that includes or extends
// itself, directly or through others, and any nesting deeper than maxDepth.
// A template is in use from the start of its loading until the engine lets
// it go, so one included again and again in a loop is not refused. A
// refused template renders as nothing; refusal() says why. Error is thrown
// instead for a FIFO, device or folder, before it is opened. A name that
// leads out of the folders, through ".." or a link, or that holds a NUL,
// loads nothing: the engine finds no template. Past the limit of loads every
// load throws Error too, which ends the render: includes in a loop or
// fanning out below the nesting limit could go on for hours. Each name is
// looked up, read and checked once in the loader's life, which is one
// render's: every load of it parses that text.
class GuardedTemplateLoader : public Grantlee::FileSystemTemplateLoader
{
    Q_DECLARE_TR_FUNCTIONS(GuardedTemplateLoader)

public:
    static const int maxDepth = 32;

    Grantlee::Template loadByName(const QString &name,
                                  const Grantlee::Engine *engine) const override;
    bool canLoadTemplate(const QString &name) const override;
    // Empty until a template was refused; then the first refusal's message.
    QString refusal() const { return m_refusal; }
    // The text of each template loaded so far, by the name it was loaded by.
    QMap<QString, QString> texts() const;
    // The loads allowed after the first, which is the template rendered.
    void setLoadLimit(int loads) { m_loadLimit = loads; }

private:
    struct Loaded
    {
        QString key;
        QPointer<Grantlee::TemplateImpl> loaded;
    };

    // What a name stands for, found on its first load and kept for the
    // loader's life, one render: a fan-out of includes loads the same few
    // files again and again.
    struct TemplateFile
    {
        // The canonical path; empty where the name names no file.
        QString path;
        QString notRegular;
        // Null unless the file lies inside the template folders and reads;
        // no other file loads.
        QString text;
    };

    // Throws Error past the limit of loads.
    void countLoad() const;
    // The canonical path of the file the name stands for; empty where it
    // names none.
    QString fileOf(const QString &name) const;
    bool isInTemplateDirs(const QString &file) const;
    // The file's text; null when it cannot be read.
    static QString textOf(const QString &file);
    const TemplateFile &templateFile(const QString &name) const;
    QStringList keysInUse() const;
    Grantlee::Template refuse(const QString &message, const QString &name,
                              const Grantlee::Engine *engine) const;

    mutable QStringList m_loading;
    mutable QList<Loaded> m_loaded;
    mutable QHash<QString, TemplateFile> m_files;
    mutable QString m_refusal;
    mutable QString m_firstName;
    mutable int m_loads = 0;
    int m_loadLimit = std::numeric_limits<int>::max();
};
