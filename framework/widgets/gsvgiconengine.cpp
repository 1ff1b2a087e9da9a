/*
 * Loads SVG text, adapts it to the colour scheme and renders it on demand. Both constructors end
 * in prepare, which loads the document, enters the engine in a process-wide list and connects it
 * to the scheme source. From then on a scheme switch or a new accent colour leads to reload, which
 * puts fresh text into the engine's one renderer where the mode calls for it. paint and pixmap
 * draw whatever that renderer holds.
 */
#include "gsvgiconengine.h"

#include "colorschemesource.h"
#include "widgetutils.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include <cctype>

namespace {

// Live engines, not owned: prepare adds each one and the destructor removes it, so
// setSvgAccentColor meets no dangling pointer.
QList<GSvgIconEngine *> svgIconEngines;
QByteArray svgAccentColor = QByteArrayLiteral("#301466");
const QByteArray svgAccentSourceColor = QByteArrayLiteral("#301466");

// Paired by index with svgDarkColors, so both tables need the same length and order: "#0f0f0f" at
// index 14 turns into "#f7f7f7".
const QList<QByteArray> svgSourceColors = {
    "#301466", "#154628", "#217142", "#3b9544", "#6da961", "#a2d076", "#b62b2f",
    "#e44142", "#07395b", "#3e6989", "#c1e8f5", "#806848", "#f3d77d", "#f9f67d",
    "#0f0f0f", "#444",    "#58595b", "#797979", "#bcbec0", "#f7f7f7", "#fff",
    "#8b8bf7", "#cd9686", "#e6cbc3", "#38237d", "#5333b5", "#5333b6", "#a798d9",
};
const QList<QByteArray> svgDarkColors = {
    "#e0e0e0", "#154628", "#217142", "#3b9544", "#6da961", "#a2d076", "#b62b2f",
    "#e44142", "#07395b", "#e0e0e0", "#65b7d7", "#e0e0e0", "#cc9813", "#f9f67d",
    "#f7f7f7", "#58595b", "#bcbec0", "#797979", "#58595b", "#0f0f0f", "#494949",
    "#8b8bf7", "#cd9686", "#e6cbc3", "#4c4c4c", "#beb2df", "#7762b8", "#beb2df",
};

// The closing ">" keeps "<1>" from matching inside "<10>".
QByteArray placeholder(int index)
{
    return '<' + QByteArray::number(index) + '>';
}

// Replaces every "from" that is a whole colour, so "#fff" leaves "#ffffff"
// and "#444" leaves "#444444" alone.
void replaceColor(QByteArray &text, const QByteArray &from, const QByteArray &to)
{
    int at = text.indexOf(from);
    while (at >= 0) {
        const int end = at + from.size();
        // A further hex digit means a longer colour. The cast matters because isxdigit is
        // undefined for negative char values.
        if (end < text.size() && std::isxdigit(static_cast<unsigned char>(text.at(end)))) {
            at = text.indexOf(from, end);
            continue;
        }
        text.replace(at, from.size(), to);
        // Resuming behind the new text keeps the loop finite when from and to are equal, as with
        // the default accent.
        at = text.indexOf(from, at + to.size());
    }
}

constexpr qreal disabledOpacity = 0.5;

} // namespace

GSvgIconEngine::GSvgIconEngine(const QString &path) : svgData(readFile(path))
{
    QString darkPath = path;
    darkPath.replace(QStringLiteral(".svg"), QStringLiteral("-dark.svg"));
    // Tested first, so a "-colored" path is drawn as stored even if it has a dark sibling.
    if (path.contains(QStringLiteral("-colored"))) {
        mode = ColoredAsIs;
    } else if (QFileInfo::exists(darkPath)) {
        darkSvgData = readFile(darkPath);
        mode = DarkSibling;
    }
    prepare();
}

// The copy takes over the mode and file contents but loads a renderer and makes a connection of
// its own, since neither can be copied.
GSvgIconEngine::GSvgIconEngine(const GSvgIconEngine &other)
    : QIconEngine(other), QObject(), mode(other.mode), svgData(other.svgData),
      darkSvgData(other.darkSvgData)
{
    prepare();
}

GSvgIconEngine::~GSvgIconEngine()
{
    svgIconEngines.removeOne(this);
}

void GSvgIconEngine::prepare()
{
    if (mode == ColoredAsIs) {
        renderer.load(svgData);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    } else {
        reload();
    }
    svgIconEngines.append(this);
    QObject::connect(ColorSchemeSource::instance(), &ColorSchemeSource::schemeChanged,
                     static_cast<QObject *>(this), [this] { reload(); });
}

void GSvgIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State)
{
    renderer.render(painter, QRectF(rect));
}

QPixmap GSvgIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    if (mode != QIcon::Disabled)
        return pixmap;
    // Fading the finished picture as a whole keeps overlapping shapes from showing through one
    // another.
    QPixmap faded(size);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(disabledOpacity);
    painter.drawPixmap(0, 0, pixmap);
    return faded;
}

QIconEngine *GSvgIconEngine::clone() const
{
    return new GSvgIconEngine(*this);
}

QList<QSize> GSvgIconEngine::availableSizes(QIcon::Mode, QIcon::State) const
{
    return {renderer.defaultSize()};
}

// ColoredAsIs matches neither branch, so its document from prepare stays loaded.
void GSvgIconEngine::reload()
{
    if (mode == DarkSibling) {
        renderer.load(isDarkMode() ? darkSvgData : svgData);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    } else if (mode == Recolored) {
        recolor();
    }
}

// The sources are drawn in the light colours, so the light scheme only needs
// the accent. For the dark one every source colour first becomes a
// placeholder, so colours that trade places really trade and nothing written
// is rewritten again.
void GSvgIconEngine::recolor()
{
    QByteArray text = svgData;
    if (isDarkMode()) {
        // "#0f0f0f" and "#f7f7f7" trade places: replaced directly, the first would become the
        // second and then change back when that entry's turn came.
        for (int i = 0; i < svgSourceColors.size(); ++i)
            replaceColor(text, svgSourceColors.at(i), placeholder(i));
        for (int i = 0; i < svgDarkColors.size(); ++i)
            text.replace(placeholder(i), svgDarkColors.at(i));
    } else {
        replaceColor(text, svgAccentSourceColor, svgAccentColor);
    }
    renderer.load(text);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
}

QByteArray GSvgIconEngine::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

const QList<QByteArray> &svgIconSourceColors()
{
    return svgSourceColors;
}

void setSvgAccentColor(const char *color)
{
    svgAccentColor = color;
    for (GSvgIconEngine *engine : qAsConst(svgIconEngines))
        engine->reload();
}
