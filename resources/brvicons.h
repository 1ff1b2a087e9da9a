#pragma once

#include <QString>
#include <QStringList>

// Registers the compiled-in ":brv_icons/" resources. The resources live in a
// static library, whose data the linker drops unless something refers to it;
// calling this before the first lookup keeps it. Safe to call repeatedly.
void initBrvIcons();

// The catalogue of embedded icons, one constant per resource path. Paths
// holding "-colored" are drawn as stored, "-dark" files are the dark-scheme
// siblings of the path without it; every other icon is recoloured for the
// scheme (see GSvgIconEngine).

extern const QString iconMessageboxCritical;
extern const QString iconMessageboxInfo;
extern const QString iconMessageboxQuestion;
extern const QString iconMessageboxWarning;

extern const QString iconSmallColoredError;
extern const QString iconSmallColoredInfo;
extern const QString iconSmallColoredWarning;

extern const QString iconSmallChangedDark;
extern const QString iconSmallChanged;
extern const QString iconSmallClear;
extern const QString iconSmallFolder;
extern const QString iconSmallList;
extern const QString iconSmallMinus;
extern const QString iconSmallPlus;
extern const QString iconSmallSpinner18;
extern const QString iconSmallZoom1;
extern const QString iconSmallZoomFit;
extern const QString iconSmallZoomMinus;
extern const QString iconSmallZoomPlus;

extern const QString iconToolbarAddCircle;
extern const QString iconToolbarAddPolygon;
extern const QString iconToolbarAddRectangle;
extern const QString iconToolbarAddSprite;
extern const QString iconToolbarCloneSprite;
extern const QString iconToolbarComments;
extern const QString iconToolbarCopy;
extern const QString iconToolbarDelete;
extern const QString iconToolbarFlipHorizontal;
extern const QString iconToolbarFlipVertical;
extern const QString iconToolbarMagicWand;
extern const QString iconToolbarNew;
extern const QString iconToolbarOpen;
extern const QString iconToolbarPaste;
extern const QString iconToolbarPublishDocument;
extern const QString iconToolbarRemoveSprite;
extern const QString iconToolbarRotate;
extern const QString iconToolbarSave;
extern const QString iconToolbarTutorials;

extern const QString iconTreeMissing;

// Every path of the catalogue, in the order above.
const QStringList &brvIconPaths();
