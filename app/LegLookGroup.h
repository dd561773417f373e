#pragma once

#include "route/RouteLeg.h"

#include <QGroupBox>

class PictureChooser;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class Services;

// "Aspect de l'étape": the chosen leg's line, outline, vehicle and arc. It shows a leg
// and tells the look the user gives it; the document records it.
class LegLookGroup : public QGroupBox
{
    Q_OBJECT

public:
    LegLookGroup(PictureChooser &pictures, Services &services, QWidget *parent = nullptr);

    // Shows leg's look; nothing is told.
    void showLeg(const RouteLeg &leg);

    // The longer side a picture takes when a leg first gets one: about the car's.
    static constexpr int initialVehicleSize = 48;

signals:
    // The user changed one thing of the leg shown: the leg with its new look.
    void lookChosen(const RouteLeg &look);

private:
    void onVehicle(int index);
    void onOutlineColor();
    // Tells look, unless the controls are being filled.
    void choose(const RouteLeg &look);

    PictureChooser &m_pictures;
    Services &m_services;
    RouteLeg m_leg;
    // The colour a new outline takes: the last one chosen here, white at first.
    QColor m_outlineColorInHand = Qt::white;
    QComboBox *m_line = nullptr;
    QSpinBox *m_outlineWidth = nullptr;
    QPushButton *m_outlineColor = nullptr;
    QComboBox *m_vehicle = nullptr;
    QSpinBox *m_vehicleSize = nullptr;
    QDoubleSpinBox *m_arc = nullptr;
    // Set while the controls are filled: their signals are no choice of the user's.
    bool m_showing = false;
};
