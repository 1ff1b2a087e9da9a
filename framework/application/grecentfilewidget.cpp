#include "grecentfilewidget.h"

#include "gaction.h"
#include "grecentfileprovider.h"
#include "plaintext.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

GRecentFileWidget::GRecentFileWidget(QWidget *parent, const QColor &linkColor) : QFrame(parent)
{
    GRecentFileProvider *provider = GRecentFileProvider::instance();
    const QStringList names = provider->displayNames();
    if (names.isEmpty())
        return;

    const QString colorAttribute = linkColor.isValid()
        ? QStringLiteral("style='color:%1'").arg(linkColor.name())
        : QString();

    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignHCenter);
    auto *inner = new QVBoxLayout;
    inner->setAlignment(Qt::AlignLeft);
    inner->setSpacing(8);
    outer->addStretch();
    outer->addLayout(inner);
    outer->addStretch();

    inner->addWidget(
        new QLabel(QStringLiteral("<h3 %1>Open recent project:</h3>").arg(colorAttribute)));
    inner->addSpacing(8);

    const QList<QAction *> actions = provider->actions();
    for (int i = 0; i < names.size(); ++i) {
        const QString path = actions.at(i)->data().toString();
        // A file name is outside text, never markup: "<i>x</i>.vwb" shows as
        // typed, and within the rules the Open Recent menu shows it by.
        auto *link = new QLabel(
            QStringLiteral("<a href='dummy' %1>%2</a>")
                .arg(colorAttribute, escapedOutsideText(names.at(i), OutsideText::name)));
        link->setTextFormat(Qt::RichText);
        link->setToolTip(plainToolTip(path));
        // The provider's actions move on when another window adds a file,
        // so the link keeps an action of its own for the path it shows.
        auto *action = new GAction(link);
        action->setObjectName(QStringLiteral("StartPage.OpenRecent.%1").arg(i + 1));
        action->setData(path);
        connect(action, &QAction::triggered, provider, &GRecentFileProvider::openRecentFile);
        connect(link, &QLabel::linkActivated, action, &QAction::trigger);
        inner->addWidget(link);
    }
}
