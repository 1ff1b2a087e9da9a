#pragma once

#include <QList>
#include <QWidget>

class GIntEdit;
class QAction;
class QCheckBox;
class QPushButton;

// The zoom control beside an editor view: a percent edit with slider, zoom
// out, zoom in, 1:1 and fit buttons, an "Auto Zoom" box and four commands,
// which the buttons and the keys start alike. It keeps the factor, the zoom steps and the
// continuous Alt+wheel rule; the bound view applies the factor. A factor it is told of (setZoom) is
// shown but never sent back, and every factor it sends is stored and shown first, so view and
// control never answer each other in a loop.
class ZoomWidget : public QWidget
{
    Q_OBJECT

public:
    // Where a requested zoom is centred. A view treats every value other
    // than ZoomAtMouse as ZoomAtCenter.
    enum ZoomOrigin { ZoomAtMouse = 0, ZoomAtCenter = 1 };
    Q_ENUM(ZoomOrigin)

    // The extended range adds steps up to 50 and lets the edit reach 5000 %.
    ZoomWidget(QWidget *parent, bool extendedRange);
    ~ZoomWidget() override;

    // Zoom in, zoom out, zoom 1:1, zoom fit, in that order.
    void addActionsTo(QWidget *widget);
    void setAutoFitVisible(bool visible);
    double zoom() const { return m_zoom; }
    const QList<double> &zoomSteps() const { return m_zoomSteps; }

Q_SIGNALS:
    // The user asked for a factor; always emitted with both arguments.
    void zoomScaleChanged(double zoomValue, ZoomWidget::ZoomOrigin origin = ZoomAtCenter);
    void autoFitChanged(bool enabled);
    void fitInView();

public Q_SLOTS:
    // Stores and shows a factor that differs from the current one; emits
    // nothing.
    void setZoom(double zoomValue);
    void setAutoFit(bool enabled);
    // One Alt+wheel step in eighths of a degree: a notch of 120 multiplies
    // or divides by 1.15, kept within the steps and stopping at 1:1.
    void mouseZoom(int delta);
    void zoomIn();
    void zoomOut();
    void zoom100();
    void zoomFit();

private Q_SLOTS:
    void sliderValueChanged(int value);

private:
    QPushButton *addButton(const char *objectName, const QString &accessibleName,
                           const QString &iconPath);
    // A command of the registry under the id.
    QAction *makeAction(const char *id, const QString &text, const QList<QKeySequence> &shortcuts,
                        void (ZoomWidget::*slot)());
    // A click of the button triggers the command, which lists the button.
    static void startsCommand(QPushButton *button, QAction *command);
    void setToolTips();
    // Any explicit zoom ends auto-fit.
    void uncheckAutoFit();

    QList<double> m_zoomSteps;
    double m_zoom = 1.0;
    bool m_updating = false;
    QAction *m_zoomInAction = nullptr;
    QAction *m_zoomOutAction = nullptr;
    QAction *m_zoom100Action = nullptr;
    QAction *m_zoomFitAction = nullptr;
    GIntEdit *m_editor = nullptr;
    QPushButton *m_zoomOutButton = nullptr;
    QPushButton *m_zoomInButton = nullptr;
    QPushButton *m_zoom100Button = nullptr;
    QPushButton *m_zoomFitButton = nullptr;
    QCheckBox *m_autoFitBox = nullptr;
};
