#pragma once

#include "route/RouteLabel.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

// « Nommer le lieu » : the name of a place, the side of its point it stands on and the
// size of its letters. OK is on while the name has a letter.
class PlaceNameDialog : public QDialog
{
    Q_OBJECT

public:
    // label: the point's name so far, or a new one's defaults.
    explicit PlaceNameDialog(const RouteLabel &label, QWidget *parent = nullptr);

    // The name as chosen, its colours kept.
    RouteLabel label() const;

private:
    RouteLabel m_label;
    QLineEdit *m_text;
    QComboBox *m_side;
    QDoubleSpinBox *m_size;
    double m_shownSize = 0;
    QPushButton *m_ok;
};
