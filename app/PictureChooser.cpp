#include "app/PictureChooser.h"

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
{
}

QString PictureChooser::chooseAndLoad(QString *problem)
{
    OpenDialogRequest request;
    request.title = QStringLiteral("Ouvrir");
    request.defaultExtension = QStringLiteral("bmp");
    request.filter = PictureLoader::fileFilter();
    request.initialFolder = m_folder.isEmpty() ? QDir::currentPath() : m_folder;
    request.filterIndex = &m_filterIndex;
    const QString path = m_services.openFileName(request);
    problem->clear();
    if (!path.isEmpty()) {
        m_services.pumpEvents();
        m_folder = QFileInfo(path).absolutePath();
        const QString why = readInto(path);
        if (!why.isEmpty())
            *problem = QStringLiteral("L'image « %1 » n'est pas chargée : %2 ; la carte d'avant reste.")
                               .arg(QFileInfo(path).fileName(), why);
    }
    // Also after a cancel or a file that cannot be opened.
    m_services.setBusyPointer(false);
    return path.isEmpty() || !problem->isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

bool PictureChooser::load(const QString &path)
{
    const bool loaded = readInto(path).isEmpty();
    m_services.setBusyPointer(false);
    return loaded;
}

QString PictureChooser::readInto(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SystemError::text(errno);
    m_services.setBusyPointer(true);
    QString why;
    const auto picture = PictureLoader::read(file, &why);
    if (picture)
        m_canvas.setPicture(*picture);
    return why;
}
