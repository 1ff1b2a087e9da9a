#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QUrl>

#include <functional>

class GFrameworkInfo;
class QItemSelectionModel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
struct GFrameworkSelectorForm;

// The modal choice of a target data format from a searchable list with a
// popular, a generic and an all section. Given the current format, it is
// preselected, OK reads "Convert" and the user may keep the project's
// settings unchanged.
class GFrameworkSelector : public QDialog
{
    Q_OBJECT

public:
    // The address of the page about writing one's own data format; the
    // application framework installs it. Empty by default: the link then
    // opens nothing.
    using CustomExporterUrlHook = std::function<QUrl()>;
    static void setCustomExporterUrlHook(CustomExporterUrlHook hook);

    GFrameworkSelector(QWidget *parent, const QList<GFrameworkInfo *> &popular,
                       const QList<GFrameworkInfo *> &generic, const QList<GFrameworkInfo *> &all,
                       const QString &preselectedFramework);
    ~GFrameworkSelector() override;

    // Empty until the dialog is accepted.
    QString selectedFramework() const { return selected; }
    bool applyDefaults() const;
    void setTexts(const QString &title, const QString &label);

    const GFrameworkSelectorForm *form() const { return ui; }
    QPushButton *okButton() const { return ok; }

private Q_SLOTS:
    void createButtonClicked();
    void createExporterClicked();
    void frameworkSelectionChanged();
    void frameworkDoubleClicked(const QModelIndex &index);
    void setFilter(const QString &filter);
    void filterFinished();

private:
    void addSection(const QString &title, const QList<GFrameworkInfo *> &entries, bool filterable);

    GFrameworkSelectorForm *ui;
    QPushButton *ok;
    QString selected;
    QString preselectedFramework;
    QSortFilterProxyModel *proxyModel;
    QStandardItemModel *itemModel;
    QItemSelectionModel *selectionModel;
};
