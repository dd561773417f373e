/*
 * Finds the separately built video module at run time, loads it and asks its exported factory for
 * a writer. The search list is either the one set for tests or the folders derived from the
 * program's location. The first folder that contains the module file is the only one tried. Any
 * failure yields a null writer together with a reason string for the caller.
 */
#include "output/VideoModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

using MakeVideoWriter = FrameWriter *(const QString &path, const QString &partialPath,
                                      VideoWriter::Codec codec, const QSize &size, int fps);

QStringList &searchPath()
{
    // Empty until setSearchPath is called; an empty list makes makeWriter fall back to folders().
    static QStringList folders;
    return folders;
}

bool inside(const QString &path, const QString &folder)
{
    const QString relative = QDir(folder).relativeFilePath(path);
    // relativeFilePath gives "." for the folder itself and a path starting with ".." for anything
    // outside it.
    return relative == QLatin1String(".") || !relative.startsWith(QLatin1String(".."));
}

}

QStringList VideoModule::folders()
{
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders;
    for (const char *relative : {CORVELIN_VIDEO_INSTALL_DIR, "../lib/corvelin"}) {
        const QString folder = QDir::cleanPath(program + QLatin1Char('/') + QLatin1String(relative));
        // cleanPath resolves "..", so two spellings of the same folder are listed once.
        if (!folders.contains(folder))
            folders << folder;
    }
    // Never for an installed program: the folder it was built in may since belong to anyone.
    const QString buildTree = QStringLiteral(CORVELIN_BUILD_TREE);
    // Canonical paths resolve links before the comparison; a path that does not exist yields an
    // empty string.
    if (inside(QFileInfo(program).canonicalFilePath(), QFileInfo(buildTree).canonicalFilePath()))
        folders << QStringLiteral(CORVELIN_VIDEO_BUILD_DIR);
    return folders;
}

void VideoModule::setSearchPath(const QStringList &folders)
{
    searchPath() = folders;
}

std::unique_ptr<FrameWriter> VideoModule::makeWriter(const QString &path, const QString &partialPath,
                                                     VideoWriter::Codec codec, const QSize &size, int fps,
                                                     QString &reason)
{
    const QStringList searched = searchPath().isEmpty() ? folders() : searchPath();
    const QString name = QStringLiteral(CORVELIN_VIDEO_MODULE);
    for (const QString &folder : searched) {
        const QString file = folder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(file))
            continue;
        // Loaded once and kept: the writers' code lives there. A second load only counts.
        QLibrary module(file);
        // Resolving loads the library if needed. The QLibrary object going out of scope does not
        // unload it, so the returned writer's code stays mapped.
        const auto make = reinterpret_cast<MakeVideoWriter *>(module.resolve("corvelin_make_video_writer"));
        // A file that exists but lacks the entry ends the search; later folders are not tried.
        if (!make) {
            reason = QStringLiteral("la prise en charge des vidéos est introuvable (%1)")
                             .arg(module.errorString());
            return nullptr;
        }
        // The module allocates the writer with new, and ownership passes to the returned pointer.
        return std::unique_ptr<FrameWriter>(make(path, partialPath, codec, size, fps));
    }
    reason = QStringLiteral("la prise en charge des vidéos est introuvable (%1 n'est dans aucun "
                            "des dossiers %2)")
                     .arg(name, QDir::toNativeSeparators(searched.join(QStringLiteral(", "))));
    return nullptr;
}
