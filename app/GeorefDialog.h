#pragma once

#include "route/Georef.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Caler la carte": the map's reference points, each placed by a click on the canvas
// (the window hands the click over) and given its latitude and longitude as typed
// (decimal with a point or a comma, or degrees, minutes and seconds), and the map's
// projection. With enough points, each one's distance to the fit of those that agree
// shows, and their mean; a point the others agree without is named and marked. OK is
// on while the points give a transform (or there are none, which takes the calibration
// away): the map is placed from them all.
class GeorefDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GeorefDialog(const Georef &georef, QWidget *parent = nullptr);

    // A reference point at this picture pixel; its latitude is asked for next.
    void addPoint(const QPointF &pixel);
    // The points as typed, when every one reads; nothing otherwise.
    std::optional<Georef> georef() const;
    // Where the points stand on the picture, numbered from 1 as the list shows them.
    QList<QPointF> pixels() const;

signals:
    // A point came, went or changed: the canvas shows them anew.
    void pointsChanged();

private:
    void appendRow(const Georef::Point &point, bool typed);
    void removeSelected();
    void update();
    void showError(int row, const QString &text, bool wrong);
    // Shows how well the points agree, and returns it in words.
    QString checkText(const Georef &typed);

    QComboBox *m_projection = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_remove = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_updating = false;
};
