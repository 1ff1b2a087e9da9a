/*
 * Fills the preferences dialog from stored values and writes changes back. The constructor builds
 * the widgets, connects the slots by name and only then loads the values. GlobalSettings holds the
 * grid colours and the exporter path, GSettings the update options, and Metrics the statistics
 * consent. Options whose service is missing are shown unchecked and handed to
 * GServiceAction::require with the reason.
 */
#include "preferences.h"

#include "gcolorbutton.h"
#include "gfiledialog.h"
#include "globalsettings.h"
#include "gserviceaction.h"
#include "gsettings.h"
#include "gurlprovider.h"
#include "metrics.h"
#include "preferencesform.h"
#include "trackingagreement.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString gridColor1Key = QStringLiteral("gridColor1");
const QString gridColor2Key = QStringLiteral("gridColor2");
const QString customExporterPathKey = QStringLiteral("customExporterPath");
// Colours are stored as 0xAARRGGBB numbers, the layout of QRgb; these two are opaque white and a
// light grey with 0xc4 in each channel.
const uint defaultGridColor1 = 0xffffffff;
const uint defaultGridColor2 = 0xffc4c4c4;

QColor storedGridColor(const QString &key, uint defaultValue)
{
    // fromRgb ignores the alpha byte, so the colour is opaque whatever was stored. The default
    // applies only when the key is absent; a stored value that can't be read as a number gives 0,
    // which is black.
    return QColor::fromRgb(GlobalSettings().value(key, defaultValue).toUInt());
}

// What the check box agrees to: the items come from the list the consent
// page shares, so the two can never tell different stories.
QString consentText(const QString &userId)
{
    QString items;
    // Items are escaped because they are placed inside rich text, where a "<" would otherwise
    // start a tag.
    for (const QString &item : TrackingAgreement::carriedItems(userId))
        items += QStringLiteral("<li>%1</li>").arg(item.toHtmlEscaped());
    return Preferences::tr("<b>Please help us to improve Veltrane!</b>") + QStringLiteral("<p>")
        + Preferences::tr("We'd like to improve Veltrane - making it a better tool for you.")
        + QStringLiteral("<br/>")
        + Preferences::tr("To do this we need some more information about how people are using "
                          "our tools.")
        + QStringLiteral("</p><p>")
        + Preferences::tr("By enabling this option you agree to transmit the following data.")
        + QStringLiteral("<br/>")
        + Preferences::tr("As you see no private or personal data is transferred:")
        + QStringLiteral("</p><ul>") + items + QStringLiteral("</ul><p>")
        + Preferences::tr("Please check our ")
        + QStringLiteral("<a href=\"%1\">").arg(QStringLiteral(VELTRANE_PRIVACY_POLICY_URL))
        + Preferences::tr("privacy policy") + QStringLiteral("</a>")
        + Preferences::tr(" for details.") + QStringLiteral("</p>");
}

} // namespace

// The order matters: setupUi must create and name the widgets before connectSlotsByName can find
// them, and the values are loaded last, with the slots already connected.
Preferences::Preferences(QWidget *parent)
    : QDialog(parent), m_form(std::make_unique<PreferencesForm>())
{
    m_form->setupUi(this);
    QMetaObject::connectSlotsByName(this);

    const QString text = consentText(GSettings().statisticsUUID());
    m_form->trackingDescriptionLabel->setText(text);
    m_form->sendStatisticsCheckBox->setToolTip(text);

    const GSettings settings;
    // Without a web site there is nothing to check: the box shows the check
    // that runs, not the stored wish.
    const QString webSiteMissing
        = GUrlProvider::create(QCoreApplication::applicationName())->webSiteMissingReason();
    // setChecked doesn't emit clicked, the signal the check box slots listen to. Showing a box
    // unchecked because its service is missing therefore leaves the stored choice untouched.
    m_form->autoUpdatesCheckBox->setChecked(settings.autoUpdatesEnabled()
                                            && webSiteMissing.isEmpty());
    GServiceAction::require(m_form->autoUpdatesCheckBox, webSiteMissing);
    m_form->includeBetaUpdatesCheckBox->setChecked(settings.enableBetaUpdates());
    GServiceAction::require(m_form->includeBetaUpdatesCheckBox, webSiteMissing);
    // Likewise a build that sends nothing takes no consent.
    const QString sendingMissing = Metrics::sendingMissingReason();
    // The client is asked for its state only when sending is possible at all.
    m_form->sendStatisticsCheckBox->setChecked(sendingMissing.isEmpty()
                                               && Metrics::instance()->isEnabled());
    GServiceAction::require(m_form->sendStatisticsCheckBox, sendingMissing);

    // Unlike the check boxes, the line edit reports changes made by code too: loading a non-empty
    // path runs the textChanged slot, which writes the same path back.
    m_form->customExporterLineEdit->setText(
        GlobalSettings().value(customExporterPathKey, QString()).toString());
    m_form->gridColor1->setColor(storedGridColor(gridColor1Key, defaultGridColor1));
    m_form->gridColor2->setColor(storedGridColor(gridColor2Key, defaultGridColor2));
}

// Defined here, where PreferencesForm is a complete type; the header only declares it, and
// unique_ptr can't delete an incomplete type.
Preferences::~Preferences() = default;

void Preferences::on_customExporterButton_clicked()
{
    const QString folder = GFileDialog::getExistingDirectory(
        this, QStringLiteral("Select custom exporter base directory"),
        m_form->customExporterLineEdit->text(), QFileDialog::ShowDirsOnly);
    // An empty answer keeps the current path instead of clearing it. Clearing is still possible by
    // emptying the line edit.
    if (folder.isEmpty())
        return;
    // The line edit's change stores it.
    m_form->customExporterLineEdit->setText(folder);
}

void Preferences::on_customExporterLineEdit_textChanged(const QString &text)
{
    // Runs for each keystroke, so half-typed paths are stored as well; nothing here checks that
    // the folder exists.
    GlobalSettings().setValue(customExporterPathKey, text);
}

void Preferences::on_includeBetaUpdatesCheckBox_clicked(bool checked)
{
    GSettings().setEnableBetaUpdates(checked);
}

void Preferences::on_autoUpdatesCheckBox_clicked(bool checked)
{
    GSettings().setAutoUpdatesEnabled(checked);
}

void Preferences::on_sendStatisticsCheckBox_clicked(bool checked)
{
    if (Metrics *metrics = Metrics::instance())
        metrics->setEnabled(checked);
}

void Preferences::on_okButton_clicked()
{
    GlobalSettings settings;
    // rgb() always carries an alpha of 0xff, which matches how storedGridColor reads the value
    // back.
    settings.setValue(gridColor1Key, m_form->gridColor1->color().rgb());
    settings.setValue(gridColor2Key, m_form->gridColor2->color().rgb());
    // The result is 0, the same as QDialog::Rejected, so the return value of exec() doesn't tell
    // Ok from closing the dialog.
    done(0);
}
