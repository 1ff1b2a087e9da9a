/*
 * Builds the preferences dialog by hand: two tab pages, one for the editor and exporters and one
 * for updates and privacy, above a row with the Ok button. setupUi creates the widgets and layouts
 * without visible text, then calls retranslateUi for the texts and finally sets the tab order.
 * Small helpers create the kinds of widget that occur more than once. The Qt parents own
 * everything created here, so the form's pointers are plain references that are valid only while
 * the dialog's children live.
 */
#include "preferencesform.h"

#include "gcolorbutton.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QSize initialSize(588, 549);
const QSize colorButtonMinimumSize(30, 20);
const int okButtonMinimumWidth = 120;
const int exporterRowsSpacing = 2;
// The wide gap separates the updates block from the statistics block; the narrow one below keeps
// the rows inside the updates block together.
const int privacyBlocksSpacing = 30;
const int privacyBlockSpacing = 6;

// Creates a label without text; retranslateUi or the dialog fills it in later. Bold changes only
// the weight on a copy of the label's font, so family and size still follow the application.
QLabel *namedLabel(const char *objectName, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The fixed policy keeps the button at its size hint, but never below the minimum size, so the
// row's spare width goes to the spacer.
GColorButton *colorButton(const char *objectName, QWidget *parent)
{
    auto *button = new GColorButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(colorButtonMinimumSize);
    // Strong focus accepts both Tab and click; without Tab focus the keyboard would skip the
    // button despite the tab order set in setupUi.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The box may grow to take spare width but never shrinks below its size hint, so its text isn't
// cut; its height stays fixed.
QCheckBox *updateCheckBox(const char *objectName, QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    return box;
}

// Takes the spare width of a row: placed last it pushes the widgets to the left, placed first to
// the right.
QSpacerItem *horizontalSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Takes the spare height at the end of a page, so the rows above stay together at the top when the
// dialog grows.
QSpacerItem *verticalSpacer()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace

// Call it once per dialog, before connecting slots by name or using any of the public pointers,
// which are null until then.
void PreferencesForm::setupUi(QDialog *dialog)
{
    // A name the caller has already given is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("Preferences"));
    dialog->resize(initialSize);
    auto *dialogLayout = new QVBoxLayout(dialog);
    dialogLayout->setObjectName(QStringLiteral("verticalLayout"));

    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    // Created without a parent; addTab below hands the page to the tab widget, which then owns it.
    m_settingsTab = new QWidget;
    m_settingsTab->setObjectName(QStringLiteral("tab"));
    auto *settingsLayout = new QVBoxLayout(m_settingsTab);
    settingsLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_editorLabel = namedLabel("label_12", m_settingsTab, true);
    settingsLayout->addWidget(m_editorLabel);
    // Nested layouts are also created without a parent and get one when they are added to the
    // outer layout. Their widgets already have the page as parent.
    auto *gridRow = new QHBoxLayout;
    gridRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_gridColorsLabel = namedLabel("label_9", m_settingsTab);
    m_gridColorsLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    gridRow->addWidget(m_gridColorsLabel);
    gridColor1 = colorButton("gridColor1", m_settingsTab);
    gridRow->addWidget(gridColor1);
    gridColor2 = colorButton("gridColor2", m_settingsTab);
    gridRow->addWidget(gridColor2);
    gridRow->addItem(horizontalSpacer());
    settingsLayout->addLayout(gridRow);
    auto *line = new QFrame(m_settingsTab);
    line->setObjectName(QStringLiteral("frame_4"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    line->setMidLineWidth(0);
    settingsLayout->addWidget(line);
    m_exportersLabel = namedLabel("label_13", m_settingsTab, true);
    settingsLayout->addWidget(m_exportersLabel);
    auto *exporterBlock = new QVBoxLayout;
    exporterBlock->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *exporterRows = new QVBoxLayout;
    exporterRows->setObjectName(QStringLiteral("verticalLayout_4"));
    // A tight spacing ties the caption to the path field beneath it; the restart note sits outside
    // this layout and keeps the normal distance.
    exporterRows->setSpacing(exporterRowsSpacing);
    m_customExporterLabel = namedLabel("label_7", m_settingsTab);
    exporterRows->addWidget(m_customExporterLabel);
    auto *pathRow = new QHBoxLayout;
    pathRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    customExporterLineEdit = new QLineEdit(m_settingsTab);
    // This name is the middle part of on_customExporterLineEdit_textChanged, so the two must
    // change together. The same holds for the browse button, the check boxes and the Ok button.
    customExporterLineEdit->setObjectName(QStringLiteral("customExporterLineEdit"));
    pathRow->addWidget(customExporterLineEdit);
    customExporterButton = new QToolButton(m_settingsTab);
    customExporterButton->setObjectName(QStringLiteral("customExporterButton"));
    pathRow->addWidget(customExporterButton);
    exporterRows->addLayout(pathRow);
    exporterBlock->addLayout(exporterRows);
    m_restartLabel = namedLabel("label_8", m_settingsTab);
    // Wrapping lets the long note use several lines instead of forcing the dialog to its full
    // width.
    m_restartLabel->setWordWrap(true);
    exporterBlock->addWidget(m_restartLabel);
    settingsLayout->addLayout(exporterBlock);
    settingsLayout->addItem(verticalSpacer());
    // The tab title is empty for now; retranslateUi sets it through the page's index, which exists
    // only once the page is added.
    tabWidget->addTab(m_settingsTab, QString());

    m_privacyTab = new QWidget;
    m_privacyTab->setObjectName(QStringLiteral("tab_2"));
    auto *privacyLayout = new QVBoxLayout(m_privacyTab);
    privacyLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    privacyLayout->setSpacing(privacyBlocksSpacing);
    auto *updatesBlock = new QVBoxLayout;
    updatesBlock->setObjectName(QStringLiteral("verticalLayout_6"));
    updatesBlock->setSpacing(privacyBlockSpacing);
    m_updatesLabel = namedLabel("label_11", m_privacyTab, true);
    updatesBlock->addWidget(m_updatesLabel);
    auto *updatesGrid = new QGridLayout;
    updatesGrid->setObjectName(QStringLiteral("gridLayout"));
    updatesGrid->setSpacing(privacyBlockSpacing);
    autoUpdatesCheckBox = updateCheckBox("autoUpdatesCheckBox", m_privacyTab);
    updatesGrid->addWidget(autoUpdatesCheckBox, 0, 0);
    includeBetaUpdatesCheckBox = updateCheckBox("includeBetaUpdatesCheckBox", m_privacyTab);
    updatesGrid->addWidget(includeBetaUpdatesCheckBox, 1, 0);
    updatesBlock->addLayout(updatesGrid);
    privacyLayout->addLayout(updatesBlock);
    auto *statisticsBlock = new QVBoxLayout;
    statisticsBlock->setObjectName(QStringLiteral("verticalLayout_7"));
    // The text is not set here: the dialog puts the consent text in, because it is composed at run
    // time.
    trackingDescriptionLabel = namedLabel("trackingDescriptionLabel", m_privacyTab);
    trackingDescriptionLabel->setWordWrap(true);
    // Lets a click on the privacy policy link open it in the browser; by default the label would
    // only emit a signal.
    trackingDescriptionLabel->setOpenExternalLinks(true);
    statisticsBlock->addWidget(trackingDescriptionLabel);
    sendStatisticsCheckBox = new QCheckBox(m_privacyTab);
    sendStatisticsCheckBox->setObjectName(QStringLiteral("sendStatisticsCheckBox"));
    statisticsBlock->addWidget(sendStatisticsCheckBox);
    privacyLayout->addLayout(statisticsBlock);
    privacyLayout->addItem(verticalSpacer());
    tabWidget->addTab(m_privacyTab, QString());
    dialogLayout->addWidget(tabWidget);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttonRow->setSpacing(0);
    buttonRow->addItem(horizontalSpacer());
    // A child of the dialog and not of a page, so the button stays visible whichever tab is open.
    okButton = new QPushButton(dialog);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setMinimumWidth(okButtonMinimumWidth);
    okButton->setAutoDefault(false);
    // Enter triggers Ok even while the focus is in the path field.
    okButton->setDefault(true);
    buttonRow->addWidget(okButton);
    dialogLayout->addLayout(buttonRow);

    // Needs both pages in the tab widget, since it looks up their indexes.
    retranslateUi(dialog);
    tabWidget->setCurrentIndex(0);

    // Each call places its second widget right after its first, so the pairs form a chain and must
    // run from front to back. The widgets must already be in the same window, which is why this
    // follows both addTab calls. Focus moves through the settings page, then the privacy page, and
    // ends at Ok.
    QWidget::setTabOrder(tabWidget, gridColor1);
    QWidget::setTabOrder(gridColor1, gridColor2);
    QWidget::setTabOrder(gridColor2, customExporterLineEdit);
    QWidget::setTabOrder(customExporterLineEdit, customExporterButton);
    QWidget::setTabOrder(customExporterButton, autoUpdatesCheckBox);
    QWidget::setTabOrder(autoUpdatesCheckBox, includeBetaUpdatesCheckBox);
    QWidget::setTabOrder(includeBetaUpdatesCheckBox, sendStatisticsCheckBox);
    QWidget::setTabOrder(sendStatisticsCheckBox, okButton);
}

// Sets texts only and creates nothing, so it can run again after a language change, provided
// setupUi ran first. The consent text is not among them, as the dialog sets it.
void PreferencesForm::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(tr("Preferences"));
    m_editorLabel->setText(tr("Editor"));
    m_gridColorsLabel->setText(tr("Grid colors    "));
    m_exportersLabel->setText(tr("Exporters"));
    m_customExporterLabel->setText(tr("Custom exporter directory:"));
    customExporterButton->setText(tr("..."));
    m_restartLabel->setText(tr("Please restart Veltrane if you change this. Currently exporters "
                               "are only read during startup."));
    tabWidget->setTabText(tabWidget->indexOf(m_settingsTab), tr("Settings"));
    m_updatesLabel->setText(tr("Veltrane updates"));
    autoUpdatesCheckBox->setText(tr("Automatically check for updates    "));
    includeBetaUpdatesCheckBox->setText(tr("Include beta updates"));
    sendStatisticsCheckBox->setText(tr("Enable data collection"));
    // The doubled ampersand shows as a single one; a lone "&" would mark a keyboard shortcut.
    tabWidget->setTabText(tabWidget->indexOf(m_privacyTab), tr("Updates && Privacy"));
    okButton->setText(tr("Ok"));
}
