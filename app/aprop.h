#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: product name, version and author. It opens centred on the screen,
// whatever the main window's place, and the Ok button (or Enter) closes it.
class aprop : public QDialog
{
    Q_OBJECT

public:
    explicit aprop(QWidget *parent = nullptr);

private:
    void buildControls();
    void centreOnScreen();

    QLabel *Image2 = nullptr;
    QLabel *Etiquette1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *Commande1 = nullptr;
};
