#pragma once

#include <QMap>
#include <QStringList>
#include <QString>
#include <QVector>

class CaseChoices;

// Makes a template tree of the choices: t.txt, and the templates it
// includes or extends, of the engine's tags and filters and the program's,
// over the names a publish gives a template (bodies, global, and what loops
// and with bind): loops and their counters, cycle, ifchanged, firstof,
// with (now and then over a name it hides), include, extends and
// block.super, regroup, comparisons of points, bodies and lists, points
// that differ by less than a pixel or by 1e-12, points read and printed
// every way, filters on every kind of value, escaping through the stream,
// and the exporter's own library, countlib, loaded at any depth. Every
// template it makes parses.
class TemplateGenerator
{
public:
    TemplateGenerator(CaseChoices &choices, int bodies);

    QMap<QString, QString> files();

private:
    enum class Kind { Body, Bodies, Fixture, Fixtures, Point, Points, Polygons, Number, Text, Truth };
    struct Name
    {
        QString name;
        Kind kind;
    };
    struct Scope
    {
        QVector<Name> names;
        int loops = 0;
        bool inBodiesLoop = false;
        bool countLoaded = false;
        bool inBlock = false;
        // Inside a loop over the bodies whose turns keep to themselves.
        bool turnsApart = false;
    };
    struct Block
    {
        QString name;
        Scope scope;
    };

    QString statements(const Scope &scope, int depth);
    QString statement(const Scope &scope, int depth);
    QString loop(const Scope &scope, int depth);
    QString condition(const Scope &scope);
    QString comparison(const Scope &scope);
    // Reads of the points or bodies of one list, some of the same one: by
    // index, by filter, bound by a loop or with.
    QStringList readsOfOne(const Scope &scope, QString *list);
    // Two of those compared, or one and its list.
    QString readTwoWays(const Scope &scope);
    QString operand(Kind kind, const Scope &scope);
    QString value(const Scope &scope);
    // A point printed, read as a whole or by any of the ways to its numbers,
    // with or without filters that format or escape.
    QString pointRead(const Scope &scope);
    // A corner of a body whose corners lie less than a pixel, or 1e-12, from
    // those of others (CaseProject).
    QString nearPoint();
    QString filtered(Kind kind, const Scope &scope);
    QString filters(Kind kind);
    QString path(Kind kind, const Scope &scope, int depth = 0);
    QString index();
    QString bound(const Scope &scope, int depth, Kind kind, const QString &expression);
    QString included(const Scope &scope, int depth);
    QString regroup(const Scope &scope, int depth);
    QString libraryLoad(Scope *scope);
    QString topTemplate();
    // A template that extends a base of its own making, overriding some of
    // its blocks.
    QString childTemplate();
    QString newName(const QString &stem);

    CaseChoices &m_choices;
    const int m_bodies;
    QMap<QString, QString> m_files;
    QVector<Block> m_blocks;
    int m_names = 0;
    int m_fileDepth = 0;
    // While a base template is made, whose statements may be blocks.
    bool m_collectingBlocks = false;
};
