#pragma once

#include "app/RouteDocument.h"

#include <QSize>

class Button3D;
class Panel3D;
class QLabel;
class QLineEdit;
class QWidget;

// The main window's toolbar and button bar with every control on them, placed in
// twips from one table. Each widget's object name is the one tests and scripts look
// it up by.
struct WindowControls
{
    Panel3D *toolbar = nullptr;
    QLabel *carPicture = nullptr;
    QLineEdit *prefixField = nullptr;
    QLineEdit *startField = nullptr;
    QLineEdit *framesField = nullptr;
    QLineEdit *widthField = nullptr;
    Panel3D *colorSwatch = nullptr;

    Panel3D *buttonBar = nullptr;
    Button3D *imageButton = nullptr;
    QLabel *eraseLabel = nullptr;
    Button3D *eraseLastButton = nullptr;
    Button3D *eraseAllButton = nullptr;
    Button3D *openButton = nullptr;
    Button3D *saveButton = nullptr;
    Button3D *testButton = nullptr;
    Button3D *goButton = nullptr;
    Button3D *aboutButton = nullptr;
    Button3D *quitButton = nullptr;
    Button3D *animationButton = nullptr;
    Button3D *editButton = nullptr;
    Button3D *placeButton = nullptr;
    Button3D *legsButton = nullptr;

    // Builds them all on window, in the order focus goes through them.
    static WindowControls build(QWidget *window);
    // In twips: how far right the toolbar's controls reach, and how far down the
    // button bar's.
    static QSize reach();

    // The toolbar's fields and swatch show settings.
    void showSettings(const RouteDocument::Settings &settings) const;
    // The settings and the commands, all but "Quitter", which ends a run.
    void enableInputs(bool enabled) const;
};
