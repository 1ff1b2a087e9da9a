#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

class CaseChoices;

// A template tree and a project to publish it over, for comparing the
// worker's render with the plain one. Its text form, which fuzz inputs and
// reports use:
//   bodies 64 circles unicode
//   === t.txt
//   {% include "inc.txt" %}
//   === inc.txt
//   ...
// The first line gives the count of bodies, their fixtures (mixed, none,
// circles, long: some outlines of 1,500 corners, or nudged: a square whose
// first corner lies at x = 0 or, every other body, 5e-13) and, with "unicode", names beyond Latin-1; then each
// template of the exporter's folder, t.txt the one rendered.
struct RenderCase
{
    enum class Fixtures { Mixed, None, Circles, LongOutlines, Nudged };

    int bodies = 0;
    Fixtures fixtures = Fixtures::Mixed;
    bool unicodeNames = false;
    QMap<QString, QString> templates;

    static const QString rendered;

    QByteArray text() const;
    // Empty unless the bytes are a case's text form.
    static std::optional<RenderCase> parse(const QByteArray &text);
    // A case made of the choices: a project around the bounds of the
    // worker's parts and runs, and a template tree of the engine's and the
    // program's tags and filters over it.
    static RenderCase generated(CaseChoices &choices);
};
