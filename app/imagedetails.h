#pragma once

#include "guardedprovider.h"
#include "observer.h"

#include <QPointF>
#include <QWidget>
#include <optional>

class Element;
class Exporter;
class GComboBox;
class GDoubleSpinBox;
class GLineEdit;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QToolButton;

// The image files of the selected body, the current image's size and the
// body's anchor point in pixels, relative to the image, or at a preset.
// Only the user's input changes the body: the display is refreshed with the
// edits' signals blocked. The anchor follows an edit live without undo, and
// the edit's commit is one undo step back to where the anchor stood before.
class ImageDetails : public QWidget, public Observer
{
    Q_OBJECT

public:
    explicit ImageDetails(QWidget *parent);
    ~ImageDetails() override;

    void observableChanged(Observable *observable) override;

Q_SIGNALS:
    void layoutChanged();

public Q_SLOTS:
    void setElement(Element *element);
    void updateAnchorPoint();
    void exporterChanged(Exporter *exporter);

private Q_SLOTS:
    void on_imageFileNameComboBox_currentIndexChanged(int index);
    void on_removeImageButton_clicked();
    void on_anchorRelY_valueChanged(double value);
    void on_anchorRelX_valueChanged(double value);
    void on_anchorAbsY_valueChanged(double value);
    void on_anchorAbsX_valueChanged(double value);
    void on_anchorRelY_editingFinished();
    void on_anchorRelX_editingFinished();
    void on_anchorAbsY_editingFinished();
    void on_anchorAbsX_editingFinished();
    void on_loadImageButton_clicked();
    void on_anchorPredefined_activated(int index);

protected:
    void changeEvent(QEvent *event) override;

private:
    void setupUi();
    void retranslateUi();
    void fillAnchorPresets();
    void selectMatchingPreset(const QPointF &relative);
    void showImageSize();
    void showElementValues();
    // Refills the image list only when it differs from the body's.
    void showImageList();
    QString currentImagePath() const;
    // A coordinate (0 x, 1 y) typed into an edit, in the exporter's frame.
    void applyLiveChange(QDoubleSpinBox *edit, int axis, double value, bool relative);
    void commitAnchor();
    // Ends the open edit without a step; it is no longer pending.
    void forgetAnchorEdit();
    // Ends the open edit when a change made elsewhere arrives.
    void dropAnchorEdit();

    QLabel *m_fileNameLabel = nullptr;
    GComboBox *m_imageFileNameComboBox = nullptr;
    QToolButton *m_loadImageButton = nullptr;
    QToolButton *m_removeImageButton = nullptr;
    QLabel *m_sizeLabel = nullptr;
    GLineEdit *m_width = nullptr;
    QLabel *m_sizeSeparatorLabel = nullptr;
    GLineEdit *m_height = nullptr;
    QLabel *m_imageProblemLabel = nullptr;
    QFrame *m_anchorPointSeparator = nullptr;
    QLabel *m_anchorPointLabel = nullptr;
    QWidget *m_anchorPointsGroup = nullptr;
    QLabel *m_pixelAnchorLabel = nullptr;
    QLabel *m_pixelAnchorSeparatorLabel = nullptr;
    QLabel *m_relativeAnchorLabel = nullptr;
    QLabel *m_relativeAnchorSeparatorLabel = nullptr;
    QLabel *m_presetLabel = nullptr;
    GDoubleSpinBox *m_anchorAbsX = nullptr;
    GDoubleSpinBox *m_anchorAbsY = nullptr;
    GDoubleSpinBox *m_anchorRelX = nullptr;
    GDoubleSpinBox *m_anchorRelY = nullptr;
    QComboBox *m_anchorPredefined = nullptr;

    GuardedProvider<Element> m_element;
    bool m_updating = false;
    // The stored anchor before the current edit's first live change.
    std::optional<QPointF> m_anchorBeforeEdit;
    // Where the open edit's last live change put the stored anchor.
    QPointF m_anchorOfEdit;
    // The edit whose live change is being applied; its text is left alone.
    QDoubleSpinBox *m_liveEdit = nullptr;
};
