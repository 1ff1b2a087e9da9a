#include "exportsettings.h"

#include "elementlistmodel.h"
#include "exporter.h"
#include "exporterregistry.h"
#include "gcombobox.h"
#include "outsidetext.h"
#include "plainbox.h"
#include "plaintext.h"
#include "urlprovider.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The address goes into a single-quoted attribute, whose entities the
// label does not decode; exporter names come from exporter folders, so the
// quote that would end the attribute is percent-encoded like the rest.
QString attributeText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded).replace(QLatin1Char('\''), QLatin1String("%27"));
}

} // namespace

ExportSettings::ExportSettings(QWidget *parent) : QWidget(parent)
{
    setupUi();
    QMetaObject::connectSlotsByName(this);
    fillExporters();
    QTimer::singleShot(1, Qt::PreciseTimer, this, &ExportSettings::initialSetup);
}

ExportSettings::~ExportSettings() = default;

void ExportSettings::setupUi()
{
    setObjectName(QStringLiteral("ExportSettings"));
    resize(165, 78);
    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(6);

    m_horizontalLayout = new QHBoxLayout();
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_horizontalLayout->addWidget(m_label);
    m_exporterComboBox = new GComboBox(this);
    m_exporterComboBox->setObjectName(QStringLiteral("exporterComboBox"));
    // No minimum of its own: the one its items' texts give keeps every name whole.
    m_exporterComboBox->setFocusPolicy(Qt::StrongFocus);
    m_horizontalLayout->addWidget(m_exporterComboBox);
    m_verticalLayout->addLayout(m_horizontalLayout);

    m_downloadLabel = new QLabel(this);
    m_downloadLabel->setObjectName(QStringLiteral("downloadLabel"));
    m_downloadLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_downloadLabel->setOpenExternalLinks(true);
    m_verticalLayout->addWidget(m_downloadLabel);

    m_label->setText(tr("Exporter"));
    m_downloadLabel->setText(tr("<a href=\"%1\">Download loader code</a> "));
}

// Display names in code-unit order; equal display names by name, so the
// order is the same on every run.
void ExportSettings::fillExporters()
{
    const QHash<QString, Exporter *> exporters = ExporterRegistry::instance()->exporters();
    QStringList names = exporters.keys();
    std::sort(names.begin(), names.end(), [&exporters](const QString &a, const QString &b) {
        const QString displayA = exporters.value(a)->displayName();
        const QString displayB = exporters.value(b)->displayName();
        return displayA != displayB ? displayA < displayB : a < b;
    });
    for (const QString &name : qAsConst(names))
        m_exporterComboBox->addItem(
            OutsideText::shown(exporters.value(name)->displayName(), OutsideText::name), name);
}

void ExportSettings::initialSetup()
{
    on_exporterComboBox_activated(m_exporterComboBox->currentIndex());
}

void ExportSettings::on_exporterComboBox_activated(int index)
{
    const QString name = m_exporterComboBox->itemData(index).toString();
    Exporter *exporter = ExporterRegistry::instance()->find(name);
    const QUrl url = UrlProvider(QCoreApplication::applicationName()).loaderDownloadUrl(name);
    m_downloadLabel->setText(
        QStringLiteral("<a href='%1'>Download loader code</a>").arg(attributeText(url)));
    // A build without the web API has no page to link to.
    m_downloadLabel->setVisible(!url.isEmpty());
    if (m_model && m_model->exporter() != exporter) {
        changeExporter(exporter);
        // The exporter is saved with the project, though it is no undo step.
        m_model->setModified(true);
    }
    Q_EMIT exporterChanged(exporter);
}

void ExportSettings::changeExporter(Exporter *exporter)
{
    m_model->setExporter(exporter);
    // The fields show only what the new exporter's rules allow, and the
    // publish writes what they show.
    const QStringList changes = m_model->fitValuesToExporter();
    if (!changes.isEmpty())
        showPlainBox(window(), QMessageBox::Information, tr("Values brought within"),
                     changes.join(QLatin1Char('\n')));
}

void ExportSettings::setModel(ElementListModel *model)
{
    m_model = model;
    if (!m_model)
        return;
    if (m_model->exporterName().isEmpty() && m_exporterComboBox->count() > 0) {
        Exporter *exporter
            = ExporterRegistry::instance()->find(m_exporterComboBox->currentData().toString());
        changeExporter(exporter);
        Q_EMIT exporterChanged(exporter);
    }
    for (int index = 0; index < m_exporterComboBox->count(); ++index) {
        if (m_exporterComboBox->itemData(index).toString() == m_model->exporterName()) {
            m_exporterComboBox->setCurrentIndex(index);
            on_exporterComboBox_activated(index);
            return;
        }
    }
    // The names come from the file's exporter description: shown as text.
    QMessageBox box(QMessageBox::Warning, tr("Unknown exporter"),
                    tr("The exporter this file was created with %1 (%2) is not available "
                       "on this system!")
                        .arg(m_model->exporterDisplayName(), m_model->exporterName()),
                    QMessageBox::Ok, this);
    showAsPlainText(box);
    box.exec();
}
