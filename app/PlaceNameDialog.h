#pragma once

#include "route/RouteLabel.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class Services;

// « Nommer le lieu » : the name of a place, the side of its point it stands on, the
// size of its letters, their colour and their halo's. OK is on while the name has a
// letter.
class PlaceNameDialog : public QDialog
{
    Q_OBJECT

public:
    // label: the point's name so far, or a new one's defaults; services: where colours
    // are chosen.
    PlaceNameDialog(const RouteLabel &label, Services &services, QWidget *parent = nullptr);

    // The name as chosen.
    RouteLabel label() const;

private:
    // A button showing colour, which asks for another named title.
    QPushButton *colorButton(QColor &colour, const QString &name, const QString &title);
    static void showColor(QPushButton *button, const QColor &colour);

    Services &m_services;
    RouteLabel m_label;
    QLineEdit *m_text;
    QComboBox *m_side;
    QDoubleSpinBox *m_size;
    double m_shownSize = 0;
    QPushButton *m_ok;
};
