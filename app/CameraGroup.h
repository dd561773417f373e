#pragma once

#include "sequence/CameraOptions.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;

// The "Cadrage" group of the animation dialog: the frames' size and what the camera
// shows. Each control's object name is its key in the route file.
class CameraGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit CameraGroup(const CameraOptions &options, QWidget *parent = nullptr);

    // Only while valid() holds.
    CameraOptions options() const;
    // False while the typed size is not one a frame can have.
    bool valid() const;

signals:
    void validityChanged(bool valid);
    // A choice that may change the frames' count: the size, the mode, the overview, its ease.
    void lengthChanged();

private:
    void choicesChanged();
    void chooseBackground();
    void showBackground();

    QComboBox *m_size = nullptr;
    QComboBox *m_mode = nullptr;
    QDoubleSpinBox *m_zoom = nullptr;
    QCheckBox *m_automaticZoom = nullptr;
    QDoubleSpinBox *m_autoLow = nullptr;
    QDoubleSpinBox *m_autoHigh = nullptr;
    QDoubleSpinBox *m_screenSpeed = nullptr;
    QCheckBox *m_overview = nullptr;
    QDoubleSpinBox *m_ease = nullptr;
    QDoubleSpinBox *m_smoothing = nullptr;
    QPushButton *m_background = nullptr;
    QColor m_backgroundColor;
};
