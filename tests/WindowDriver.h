#pragma once

#include "ScriptedServices.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class Trajet;
class QWidget;

// A main window whose sequence folder is "sequences" in a fresh temporary folder of
// its own, with scripted services, driven the way a user drives it.
class WindowDriver
{
public:
    WindowDriver();
    ~WindowDriver();

    // The temporary folder and the sequence folder in it.
    QString root() const;
    QString sequences() const;
    QString frame(const QString &name) const;

    // Shows the window; the sequence folder must be there already if it is wanted.
    void open();
    Trajet &window() const;
    QWidget *control(const char *name) const;
    void draw(const QList<QPoint> &points);
    // Presses "GO".
    void go();

    // Every file under the temporary folder, relative to it, hidden ones included, sorted.
    QStringList allFiles() const;
    QStringList sequenceFiles() const;

    // Seq0001.bmp and its followers.
    static QString frameName(int number);
    static QStringList frameNames(int first, int count);

    ScriptedServices services;

private:
    QTemporaryDir m_root;
    std::unique_ptr<Trajet> m_window;
};
