#include "sequence/SequenceGenerator.h"

#include "output/BmpWriter.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/WholeFile.h"
#include "route/Route.h"
#include "sequence/FrameName.h"
#include "sequence/FrameRenderer.h"
#include "sequence/OverwriteConfirmation.h"

#include <QDir>
#include <QImage>

#include <algorithm>

namespace {

const QString paragraph = QStringLiteral("\n\n");

}

QString SequenceGenerator::notANumber(const QString &field)
{
    return QStringLiteral("Le champ « %1 » doit contenir un nombre.")
            .arg(field);
}

SequenceGenerator::SequenceGenerator(Route &route, Canvas &canvas, FileListing &listing,
                                     QImage &snapshot, Services &services)
    : m_route(route)
    , m_canvas(canvas)
    , m_listing(listing)
    , m_snapshot(snapshot)
    , m_services(services)
    , m_lock(listing.folder())
{
}

bool SequenceGenerator::prepare(const QString &prefix, const QString &startNumber,
                                const QString &framesPerPoint, const AnimationOptions &options)
{
    // Settings first: nothing is deleted for a run that could not take place.
    if (!check(prefix, startNumber, framesPerPoint, options))
        return false;
    // Frames another program put there since the last look must be asked about too.
    m_listing.refresh();
    if (m_listing.count() > 0)
        OverwriteConfirmation::ConfirmDeleteSequence(m_listing, m_services);
    return m_listing.count() == 0;
}

bool SequenceGenerator::check(const QString &prefix, const QString &startNumber,
                              const QString &framesPerPoint, const AnimationOptions &options)
{
    if (m_route.isEmpty()) {
        m_services.messageBox(QStringLiteral("Tracez un trajet avant de générer !"),
                              Services::Information);
        return false;
    }
    // A folder removed while the program ran comes back rather than failing every run.
    QDir().mkpath(m_listing.folder());
    return readSettings(prefix, startNumber, framesPerPoint, options) && lockFolder();
}

bool SequenceGenerator::lockFolder()
{
    switch (m_lock.take()) {
    case FolderLock::Busy:
        m_services.messageBox(FolderLock::busyMessage() + paragraph
                                      + QStringLiteral("Rien n'a été supprimé ni écrit."),
                              Services::Exclamation);
        return false;
    case FolderLock::Taken:
        WholeFile::removeLeftovers(m_listing.folder());
        return true;
    case FolderLock::Unavailable:
        return true;
    }
    return true;
}

bool SequenceGenerator::readSettings(const QString &prefix, const QString &startNumber,
                                     const QString &framesPerPoint,
                                     const AnimationOptions &options)
{
    const auto start = NumberText::toInt16(startNumber);
    const auto frames = NumberText::toInt16(framesPerPoint);
    QString problem;
    if (!start)
        problem = notANumber(QStringLiteral("No départ"));
    else if (!frames)
        problem = notANumber(QStringLiteral("Frames"));
    else {
        m_plan.emplace(m_route.origin(), m_route.segments(), options, *frames);
        const qint64 last = *start + std::max<qint64>(0, m_plan->count() - 1);
        problem = FrameName::prefixProblem(m_listing.folder(), prefix, *start, last);
    }
    if (!problem.isEmpty()) {
        m_services.messageBox(problem, Services::Exclamation);
        return false;
    }
    m_prefix = prefix;
    m_startNumber = *start;
    return true;
}

bool SequenceGenerator::run(const std::function<bool()> &goesOn)
{
    m_snapshot = QImage();
    m_canvas.clear();
    m_services.pumpEvents();
    m_frameNumber = m_startNumber - 1;
    FrameRenderer renderer(m_canvas, *m_plan);
    BmpWriter writer;
    bool wentThrough = true;
    for (qint64 i = 0; i < m_plan->count() && wentThrough; ++i) {
        const QRect changed = renderer.render(m_plan->frame(i));
        writer.update(renderer.frame(), changed);
        m_services.pumpEvents();
        wentThrough = writeFrame(writer) && goesOn();
    }
    renderer.finish(wentThrough);
    m_services.pumpEvents();
    m_listing.refresh();
    m_lock.release();
    return m_failure.isEmpty() && m_framesWritten == m_plan->count();
}

bool SequenceGenerator::writeFrame(const BmpWriter &writer)
{
    ++m_frameNumber;
    const QString path = FrameName::path(m_listing.folder(), m_prefix, m_frameNumber);
    const QString reason = writer.write(path);
    if (reason.isEmpty()) {
        ++m_framesWritten;
        m_bytesWritten += writer.size();
        return true;
    }
    const QString what = QStringLiteral("Impossible d'écrire l'image « %1 ».").arg(QDir::toNativeSeparators(path));
    const QString cause = QStringLiteral("Cause : %1.").arg(reason);
    m_failure = what + QLatin1Char(' ') + cause;
    m_services.messageBox(what + paragraph + cause + paragraph
                                  + QStringLiteral("La génération est arrêtée ; les images déjà "
                                                   "écrites sont gardées."),
                          Services::Critical);
    return false;
}
