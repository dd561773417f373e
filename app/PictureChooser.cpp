/*
 * Lets the user pick a picture in an Open dialog, reads it, and makes it the canvas background, or
 * only checks that it reads as a picture. askForFile remembers the folder, and the filter entry
 * left on, for the next dialog. read opens the file, makes the pointer busy, then decodes it.
 * Every public method sets the pointer back afterwards, whether the read worked, failed or never
 * began.
 */
#include "app/PictureChooser.h"

#include "app/UserSettings.h"
#include "platform/Canvas.h"
#include "platform/SystemError.h"
#include "route/PictureLoader.h"
#include "widgets/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

PictureChooser::PictureChooser(Canvas &canvas, Services &services)
    : m_canvas(canvas)
    , m_services(services)
    , m_folder(UserSettings::folder(UserSettings::Dialog::Picture))
{
}

QString PictureChooser::chooseAndLoad(QString *problem)
{
    // The file is asked for first; problem is cleared only after the dialog has closed.
    const QString path = askForFile(QStringLiteral("Ouvrir"), &m_filterIndex);
    problem->clear();
    if (!path.isEmpty()) {
        QString why;
        if (const auto picture = read(path, &why))
            m_canvas.setPicture(*picture);
        else
            *problem = QStringLiteral("L'image « %1 » n'est pas chargée : %2 ; la carte d'avant reste.")
                               .arg(QFileInfo(path).fileName(), why);
    }
    // Also after a cancel or a file that cannot be opened.
    m_services.setBusyPointer(false);
    // A cancel gives empty text with problem empty. An unreadable file gives empty text with
    // problem set. Only a picture actually placed on the canvas gives its absolute path.
    return path.isEmpty() || !problem->isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

bool PictureChooser::load(const QString &path)
{
    QString why;
    // The canvas changes only when the read gave a picture; the reason in why is not passed on.
    const auto picture = read(path, &why);
    if (picture)
        m_canvas.setPicture(*picture);
    m_services.setBusyPointer(false);
    return bool(picture);
}

QString PictureChooser::chooseFile(const QString &title, QString *why)
{
    // This dialog has its own filter index, so the background dialog's entry is kept apart from
    // this one's.
    const QString path = askForFile(title, &m_otherFilterIndex);
    why->clear();
    if (!path.isEmpty())
        read(path, why);
    m_services.setBusyPointer(false);
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString PictureChooser::askForFile(const QString &title, int *filterIndex)
{
    OpenDialogRequest request;
    request.title = title;
    request.defaultExtension = QStringLiteral("bmp");
    request.filter = PictureLoader::fileFilter();
    // m_folder is empty until a folder has been remembered or chosen; the dialog then opens in the
    // process's current folder.
    request.initialFolder = m_folder.isEmpty() ? QDir::currentPath() : m_folder;
    request.filterIndex = filterIndex;
    const QString path = m_services.openFileName(request);
    if (!path.isEmpty()) {
        m_services.pumpEvents();
        // The next dialog opens where this file was found, and the settings keep the choice for
        // later runs.
        m_folder = QFileInfo(path).absolutePath();
        UserSettings::rememberFile(UserSettings::Dialog::Picture, path);
    }
    return path;
}

std::optional<QImage> PictureChooser::read(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = SystemError::text(errno);
        return std::nullopt;
    }
    // The pointer turns busy only once the file is open, so a failed open returns at once with
    // errno's text.
    m_services.setBusyPointer(true);
    return PictureLoader::read(file, why);
}
