/*
 * Defines the resource path of each embedded icon and registers the resource data behind them. The
 * constants are plain strings and can be read without registration, but looking up a file by one
 * of them needs initBrvIcons to have run first. brvIconPaths gathers the same constants into one
 * list for code that goes through the whole catalogue.
 */
#include "brvicons.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function and must not stand inside a namespace.
static bool registerBrvIcons()
{
    // The argument must match the base name of the resource collection, because the macro builds
    // the name of the generated function from it. A name without a collection fails when linking.
    Q_INIT_RESOURCE(brv_icons);
    return true;
}

// The work hangs on the initialiser of a local static, which the language runs once, even when
// several threads come here together. That is why registerBrvIcons returns a value: the static
// needs something to hold.
void initBrvIcons()
{
    static const bool registered = registerBrvIcons();
    Q_UNUSED(registered)
}

// The paths have no slash after the colon, so code that compares or builds them must use the same
// spelling. The definitions are sorted by the characters of the path, which makes a missing or
// doubled entry easier to spot.
const QString iconMessageboxCritical = QStringLiteral(":brv_icons/messagebox/critical.svg");
const QString iconMessageboxInfo = QStringLiteral(":brv_icons/messagebox/info.svg");
const QString iconMessageboxQuestion = QStringLiteral(":brv_icons/messagebox/question.svg");
const QString iconMessageboxWarning = QStringLiteral(":brv_icons/messagebox/warning.svg");
// The "-colored" mark is in the folder name here, not in the file name, so moving one of these
// files to small/ would change how it is drawn.
const QString iconSmallColoredError = QStringLiteral(":brv_icons/small-colored/error.svg");
const QString iconSmallColoredInfo = QStringLiteral(":brv_icons/small-colored/info.svg");
const QString iconSmallColoredWarning = QStringLiteral(":brv_icons/small-colored/warning.svg");
// Pairs with small/changed.svg below: the dark path is the plain one with "-dark" put before
// ".svg". It sorts first because a hyphen comes before a full stop.
const QString iconSmallChangedDark = QStringLiteral(":brv_icons/small/changed-dark.svg");
const QString iconSmallChanged = QStringLiteral(":brv_icons/small/changed.svg");
const QString iconSmallClear = QStringLiteral(":brv_icons/small/clear.svg");
const QString iconSmallFolder = QStringLiteral(":brv_icons/small/folder.svg");
const QString iconSmallList = QStringLiteral(":brv_icons/small/list.svg");
const QString iconSmallMinus = QStringLiteral(":brv_icons/small/minus.svg");
const QString iconSmallPlus = QStringLiteral(":brv_icons/small/plus.svg");
const QString iconSmallSpinner18 = QStringLiteral(":brv_icons/small/spinner18.svg");
const QString iconSmallZoom1 = QStringLiteral(":brv_icons/small/zoom-1.svg");
const QString iconSmallZoomFit = QStringLiteral(":brv_icons/small/zoom-fit.svg");
const QString iconSmallZoomMinus = QStringLiteral(":brv_icons/small/zoom-minus.svg");
const QString iconSmallZoomPlus = QStringLiteral(":brv_icons/small/zoom-plus.svg");
const QString iconToolbarAddCircle = QStringLiteral(":brv_icons/toolbar/add-circle.svg");
const QString iconToolbarAddPolygon = QStringLiteral(":brv_icons/toolbar/add-polygon.svg");
const QString iconToolbarAddRectangle = QStringLiteral(":brv_icons/toolbar/add-rectangle.svg");
const QString iconToolbarAddSprite = QStringLiteral(":brv_icons/toolbar/add-sprite.svg");
const QString iconToolbarCloneSprite = QStringLiteral(":brv_icons/toolbar/clone-sprite.svg");
const QString iconToolbarComments = QStringLiteral(":brv_icons/toolbar/comments.svg");
const QString iconToolbarCopy = QStringLiteral(":brv_icons/toolbar/copy.svg");
const QString iconToolbarDelete = QStringLiteral(":brv_icons/toolbar/delete.svg");
const QString iconToolbarFlipHorizontal = QStringLiteral(":brv_icons/toolbar/flip-horizontal.svg");
const QString iconToolbarFlipVertical = QStringLiteral(":brv_icons/toolbar/flip-vertical.svg");
const QString iconToolbarMagicWand = QStringLiteral(":brv_icons/toolbar/magic-wand.svg");
const QString iconToolbarNew = QStringLiteral(":brv_icons/toolbar/new.svg");
const QString iconToolbarOpen = QStringLiteral(":brv_icons/toolbar/open.svg");
const QString iconToolbarPaste = QStringLiteral(":brv_icons/toolbar/paste.svg");
const QString iconToolbarPublishDocument
    = QStringLiteral(":brv_icons/toolbar/publish-document.svg");
const QString iconToolbarRemoveSprite = QStringLiteral(":brv_icons/toolbar/remove-sprite.svg");
const QString iconToolbarRotate = QStringLiteral(":brv_icons/toolbar/rotate.svg");
const QString iconToolbarSave = QStringLiteral(":brv_icons/toolbar/save.svg");
const QString iconToolbarTutorials = QStringLiteral(":brv_icons/toolbar/tutorials.svg");
const QString iconTreeMissing = QStringLiteral(":brv_icons/tree/missing.svg");

// The reference stays valid until the program's statics are destroyed, so callers need no copy.
const QStringList &brvIconPaths()
{
    // Filled on the first call by copying the constants, so that call must not come from another
    // file's static initialiser, which may run before they are constructed. A new icon needs its
    // declaration, its definition and an entry here; the compiler does not notice when the entry
    // is left out.
    static const QStringList paths = {
        iconMessageboxCritical,  iconMessageboxInfo,
        iconMessageboxQuestion,  iconMessageboxWarning,
        iconSmallColoredError,   iconSmallColoredInfo,
        iconSmallColoredWarning, iconSmallChangedDark,
        iconSmallChanged,        iconSmallClear,
        iconSmallFolder,         iconSmallList,
        iconSmallMinus,          iconSmallPlus,
        iconSmallSpinner18,      iconSmallZoom1,
        iconSmallZoomFit,        iconSmallZoomMinus,
        iconSmallZoomPlus,       iconToolbarAddCircle,
        iconToolbarAddPolygon,   iconToolbarAddRectangle,
        iconToolbarAddSprite,    iconToolbarCloneSprite,
        iconToolbarComments,     iconToolbarCopy,
        iconToolbarDelete,       iconToolbarFlipHorizontal,
        iconToolbarFlipVertical, iconToolbarMagicWand,
        iconToolbarNew,          iconToolbarOpen,
        iconToolbarPaste,        iconToolbarPublishDocument,
        iconToolbarRemoveSprite, iconToolbarRotate,
        iconToolbarSave,         iconToolbarTutorials,
        iconTreeMissing,
    };
    return paths;
}
