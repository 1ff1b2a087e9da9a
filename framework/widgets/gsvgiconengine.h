#pragma once

#include <QByteArray>
#include <QIconEngine>
#include <QObject>
#include <QSvgRenderer>

// The engine behind every icon of the embedded SVG set. It follows the
// desktop's light or dark scheme while the program runs, in one of three ways
// chosen once from the path: a path holding "-colored" is drawn as stored; a
// path with a "-dark.svg" sibling switches files; every other icon has its
// source colours rewritten for the scheme, with "#301466" parts taking the
// accent colour in the light scheme. Only exact lower-case colour texts of
// the source table are rewritten.
//
// The QObject base only scopes the connection to the scheme source, so the
// connection ends with the engine. Nothing is cached per size: every pixmap
// is rendered anew, and the text rewrite runs once per switch.
class GSvgIconEngine : public QIconEngine, public QObject
{
public:
    enum Mode { ColoredAsIs = 0, DarkSibling = 1, Recolored = 2 };

    explicit GSvgIconEngine(const QString &path);
    GSvgIconEngine(const GSvgIconEngine &other);
    ~GSvgIconEngine() override;

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    // Exactly the requested size in device pixels; a disabled icon is drawn
    // at half opacity.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;

    // Prepares the document for the current scheme (and accent colour).
    void reload();
    void recolor();

    static QByteArray readFile(const QString &path);

private:
    void prepare();

    int mode = Recolored;
    QByteArray svgData;
    QByteArray darkSvgData;
    QSvgRenderer renderer;
};

// The colour texts that icon sources may use; every other colour is drawn as
// written in both schemes.
const QList<QByteArray> &svgIconSourceColors();

// Sets the colour that replaces "#301466" in light-scheme icons and redraws
// every live engine's document with it.
void setSvgAccentColor(const char *color);
