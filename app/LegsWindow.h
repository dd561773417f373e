#pragma once

#include <QWidget>

class LegLookGroup;
class PictureChooser;
class QDoubleSpinBox;
class QPushButton;
class QTableWidget;
class RouteDocument;
class RouteEditor;
class Services;

// "Étapes": the journey's legs, with their points, length and pause. The leg chosen
// in the list is the one clicks go to; its buttons add, delete and move legs, and its
// fields set the pause after the one chosen, its look and the width and colour of all
// its points, each one change of the route's history. pictures: where a vehicle's
// picture is chosen.
class LegsWindow : public QWidget
{
    Q_OBJECT

public:
    LegsWindow(RouteDocument &document, RouteEditor &editor, PictureChooser &pictures, Services &services,
               QWidget *parent = nullptr);

    // Shows the window, in front.
    void open();
    // The length of each leg's lines: in kilometres on a map placed on the globe (true),
    // in pixels of the picture otherwise.
    static QList<double> lengths(const RouteDocument &document, bool *kilometres);

signals:
    // "Ajouter une trace comme étape…".
    void trackAsked();

public:
    // While a run goes on, the legs stay as they are.
    void enableInputs(bool enabled);

private:
    // The list shows the legs anew, the one clicks go to chosen.
    void showLegs();
    void onChosen();
    void onNewLeg();
    void onRemove();
    void onMove(int by);
    void onPause(double seconds);

    RouteDocument &m_document;
    RouteEditor &m_editor;
    QTableWidget *m_table = nullptr;
    QPushButton *m_newButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_upButton = nullptr;
    QPushButton *m_downButton = nullptr;
    QPushButton *m_trackButton = nullptr;
    QDoubleSpinBox *m_pauseField = nullptr;
    LegLookGroup *m_look = nullptr;
    bool m_inputsEnabled = true;
    // Set while the list is filled: its selection moves for no choice of the user's.
    bool m_showing = false;
};
