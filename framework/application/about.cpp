/*
 * Builds a dialog of fixed size whose background picture is painted by hand, with a text browser
 * and a version label as child widgets on top. The constructor registers the resources, loads the
 * picture, creates the children and only then fills them in, since the later steps use the
 * pointers and the label position that setupUi sets. Both children have the dialog as parent,
 * which deletes them.
 */
#include "about.h"

#include "filetools.h"
#include "iconhelpers.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QTextBrowser>

namespace {

constexpr int dialogWidth = 600;
constexpr int dialogHeight = 370;

} // namespace

About::About(QWidget *parent) : QDialog(parent)
{
    // Must come before the first ":/" path is read: resources linked in from a static library are
    // not registered by themselves.
    Q_INIT_RESOURCE(about);
    m_background = loadHiDpiPixmap(QStringLiteral(":/AboutBox.png"), -1, -1, devicePixelRatioF());
    setupUi();
    m_textBrowser->setStyleSheet(
        QStringLiteral("QTextBrowser { background-color: white; color: black; }"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_textBrowser->setOpenExternalLinks(true);
    m_textBrowser->setHtml(
        QString::fromUtf8(FileTools::readFile(QStringLiteral(":/about.html"), false)));
    m_label->setText(QCoreApplication::applicationVersion());
    setWindowTitle(QStringLiteral("About ") + QCoreApplication::applicationName());
    // The label's x is still the 470 from setupUi here, so that is the fallback for an application
    // name without an entry.
    m_label->move(versionLabelX(QCoreApplication::applicationName(), m_label->x()), m_label->y());
    setMinimumHeight(dialogHeight);
    setMinimumWidth(dialogWidth);
}

About::~About() = default;

void About::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("About"));
    setWindowModality(Qt::NonModal);
    resize(dialogWidth, dialogHeight);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    // Equal minimum and maximum sizes keep the dialog from being resized, so the fixed child
    // positions stay right for the picture.
    setMinimumSize(dialogWidth, dialogHeight);
    setMaximumSize(dialogWidth, dialogHeight);

    m_textBrowser = new QTextBrowser(this);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setGeometry(200, 145, 381, 144);
    m_textBrowser->setFrameShape(QFrame::Box);
    m_textBrowser->setFrameShadow(QFrame::Plain);
    m_textBrowser->setLineWidth(1);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setGeometry(470, 57, 120, 30);
    m_label->setStyleSheet(QStringLiteral("QLabel { color:#334a5a; font: 16pt \"Arial\"; }"));
    m_label->setText(QStringLiteral("X.X.X dbg"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    setWindowTitle(QCoreApplication::translate("About", "About"));
    QMetaObject::connectSlotsByName(this);
}

// The match is exact and case-sensitive: a listed name gets its own x, such as 380, and any other
// name gets the fallback.
int About::versionLabelX(const QString &applicationName, int fallback)
{
    static const QHash<QString, int> positions {
        {QStringLiteral("Wordgrange"), 380}, {QStringLiteral("Sheetloom"), 460},
        {QStringLiteral("Veltrane"), 460},   {QStringLiteral("Corvelle"), 510},
        {QStringLiteral("Glintwell"), 500},  {QStringLiteral("Tamsworth"), 510},
    };
    return positions.value(applicationName, fallback);
}

void About::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), m_background);
    // Ended before the base class runs, as a widget can have only one active painter at a time.
    painter.end();
    QDialog::paintEvent(event);
}
