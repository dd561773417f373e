#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: product name, version and author. It opens centred on the screen,
// whatever the main window's place, and the Ok button (or Enter) closes it.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);

private:
    void buildControls();
    void centreOnScreen();

    QLabel *roadPicture = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *authorLabel = nullptr;
    QLabel *carPicture = nullptr;
    QPushButton *okButton = nullptr;
};
