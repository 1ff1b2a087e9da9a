#pragma once

#include <QString>
#include <QStringList>

// The value maps of the document that hold the exporter's parameters: the
// project's, each body's and each fixture's.
enum class ValueScope { Project, Body, Fixture };

// The keys the document keeps for itself in the same value maps as the
// exporter's parameters. They live here, below the document, so that the
// exporter loader can refuse a parameter that would share one; the document
// writes its own values under these names and under no other, which
// tst_documentkeys checks.
class DocumentKeys
{
public:
    // The project's publish target.
    static QString exportFileName() { return QStringLiteral("exportFileName"); }
    static QString bodyName() { return QStringLiteral("name"); }
    static QString imageFileNames() { return QStringLiteral("imageFileNames"); }
    static QString currentImageName() { return QStringLiteral("currentImageName"); }
    static QString anchorPointAbs() { return QStringLiteral("anchorPointAbs"); }
    // The size of the body's current image.
    static QString imageSize() { return QStringLiteral("size"); }
    // "POLYGON" or "CIRCLE".
    static QString fixtureKind() { return QStringLiteral("type"); }

    static QStringList of(ValueScope scope);
};
