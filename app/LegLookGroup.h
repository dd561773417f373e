#pragma once

#include "route/RouteLeg.h"
#include "route/RoutePoint.h"

#include <QGroupBox>

#include <optional>

class PictureChooser;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class Services;

// "Aspect de l'étape": the chosen leg's line, the width and colour of its points, its
// outline, vehicle and arc. It shows a leg and tells the look the user gives it; the
// document records it.
class LegLookGroup : public QGroupBox
{
    Q_OBJECT

public:
    LegLookGroup(PictureChooser &pictures, Services &services, QWidget *parent = nullptr);

    // Shows leg's look and the width and colour of points, the leg's; nothing is told.
    void showLeg(const RouteLeg &leg, const QList<RoutePoint> &points);

    // The longer side a picture takes when a leg first gets one: about the car's.
    static constexpr int initialVehicleSize = 48;

signals:
    // The user changed one thing of the leg shown: the leg with its new look.
    void lookChosen(const RouteLeg &look);
    // The user gave every point of the leg shown a width, or a colour.
    void penChosen(std::optional<int> width, std::optional<QColor> color);

private:
    void onVehicle(int index);
    void onOutlineColor();
    void onColor();
    // Tells look, unless the controls are being filled.
    void choose(const RouteLeg &look);

    PictureChooser &m_pictures;
    Services &m_services;
    RouteLeg m_leg;
    // The colour a new outline takes: the last one chosen here, white at first.
    QColor m_outlineColorInHand = Qt::white;
    // The colours of the points shown, each once, in order, four at most.
    QList<QColor> m_colors;
    QComboBox *m_line = nullptr;
    QSpinBox *m_width = nullptr;
    QPushButton *m_color = nullptr;
    QSpinBox *m_outlineWidth = nullptr;
    QPushButton *m_outlineColor = nullptr;
    QComboBox *m_vehicle = nullptr;
    QSpinBox *m_vehicleSize = nullptr;
    QDoubleSpinBox *m_arc = nullptr;
    // Set while the controls are filled: their signals are no choice of the user's.
    bool m_showing = false;
};
