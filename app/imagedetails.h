#pragma once

#include "fieldtyping.h"
#include "guardedprovider.h"
#include "observer.h"
#include "showntext.h"
#include "typededit.h"

#include <QPointF>
#include <QWidget>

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
// edits' signals blocked. Every value that reaches an anchor field, typed,
// pasted or stepped, moves the anchor through an undo command at once; the
// values of one edit merge into one step. Only the coordinate of the field
// moves, landed on a whole pixel; typing taken back puts the anchor back
// where the field showed it, on both axes. The fields take neither a drop
// nor the wheel. The Pixel fields show an
// anchor between two pixels, as an older project holds it, with its
// fraction, so that they show what is saved and published. A field's own
// text history covers only what was typed since it showed the anchor.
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
    void typeAnchor(QDoubleSpinBox *edit, int axis, double value, bool relative);
    // The next change is an edit of its own; the edits show the anchor as
    // it landed.
    void finishAnchorEdit();
    // What an anchor field showed last: its text and the anchor as the body
    // held it.
    struct ShownAnchor
    {
        ShownText text;
        QPointF anchor;
    };
    ShownAnchor &shownAnchor(const QDoubleSpinBox *edit);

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
    TypedEdit m_anchorEdit;
    FieldTyping m_typing;
    ShownAnchor m_shownAnchors[4];
};
