/*
 * Builds the fixed frame of a page in its constructor. The content column stays empty here, and
 * callers fill it through contentColumn().
 */
#include "feedbackpage.h"

#include "gsvgpixmap.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QSize illustrationSize(115, 290);

} // namespace

FeedbackPage::FeedbackPage(QWidget *parent, const QString &illustration) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("illustration"));
    picture->setPixmap(
        GSvgPixmap(QStringLiteral(":/brv_tools/feedback/%1").arg(illustration), illustrationSize));
    // The fixed width leaves extra room in a wider dialog to the content column.
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    row->addWidget(picture);
    // Created without a parent; addLayout hands it to the page's row.
    m_contentColumn = new QVBoxLayout;
    row->addLayout(m_contentColumn);
    setThemedStyleSheet(this, [] {
        return QStringLiteral("QTextEdit { border: 1px solid palette(dark); }");
    });
}
