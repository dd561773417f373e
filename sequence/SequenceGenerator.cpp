#include "sequence/SequenceGenerator.h"

#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "route/Route.h"
#include "sequence/BmpEncoder.h"
#include "sequence/FrameName.h"
#include "sequence/OverwriteConfirmation.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QImage>

#include <algorithm>

namespace {

const QString paragraph = QStringLiteral("\n\n");

QString notANumber(const QString &field)
{
    return QStringLiteral("Le champ « %1 » doit contenir un nombre.")
            .arg(field);
}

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
                                const QString &framesPerPoint)
{
    // Settings first: nothing is deleted for a run that could not take place.
    if (!check(prefix, startNumber, framesPerPoint))
        return false;
    // Frames another program put there since the last look must be asked about too.
    m_listing.refresh();
    if (m_listing.count() > 0)
        OverwriteConfirmation::ConfirmDeleteSequence(m_listing, m_services);
    return m_listing.count() == 0;
}

bool SequenceGenerator::check(const QString &prefix, const QString &startNumber,
                              const QString &framesPerPoint)
{
    if (m_route.isEmpty()) {
        m_services.messageBox(QStringLiteral("Tracez un trajet avant de générer !"),
                              Services::Information);
        return false;
    }
    return readSettings(prefix, startNumber, framesPerPoint) && lockFolder();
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
                                     const QString &framesPerPoint)
{
    const auto start = NumberText::toInt16(startNumber);
    const auto frames = NumberText::toInt16(framesPerPoint);
    QString problem;
    if (!start)
        problem = notANumber(QStringLiteral("No départ"));
    else if (!frames)
        problem = notANumber(QStringLiteral("Frames"));
    else {
        const qint64 last = *start + std::max<qint64>(0, m_route.count() * *frames - 1);
        problem = FrameName::prefixProblem(m_listing.folder(), prefix, *start, last);
    }
    if (!problem.isEmpty()) {
        m_services.messageBox(problem, Services::Exclamation);
        return false;
    }
    m_prefix = prefix;
    m_startNumber = *start;
    m_framesPerPoint = *frames;
    return true;
}

bool SequenceGenerator::run(const std::function<bool()> &goesOn)
{
    m_canvas.clear();
    m_frameNumber = m_startNumber - 1;
    m_writeFailed = false;
    if (writeBatch(goesOn))
        m_route.replay([this, &goesOn](int) { return writeBatch(goesOn); });
    m_listing.refresh();
    m_lock.release();
    return !m_writeFailed && framesWritten() == frameCount();
}

qint64 SequenceGenerator::framesWritten() const
{
    return m_frameNumber - (m_startNumber - 1);
}

qint64 SequenceGenerator::frameCount() const
{
    return m_route.count() * std::max<qint64>(0, m_framesPerPoint);
}

bool SequenceGenerator::writeBatch(const std::function<bool()> &goesOn)
{
    m_services.pumpEvents();
    m_snapshot = m_canvas.image();
    m_services.pumpEvents();
    if (m_framesPerPoint <= 0)
        return goesOn();

    // The frames of a batch are identical: encode once, write the bytes each time.
    BmpEncoder::encode(m_snapshot, m_frameBytes);
    for (qint64 i = 0; i < m_framesPerPoint; ++i) {
        if (!writeFrame(m_frameBytes))
            return false;
        // Between frames, not only between batches: a batch of a big map takes
        // minutes, and a stop must not wait for its end.
        m_services.pumpEvents();
        if (!goesOn())
            return false;
    }
    return true;
}

bool SequenceGenerator::writeFrame(const QByteArray &bytes)
{
    ++m_frameNumber;
    const QString path = FrameName::path(m_listing.folder(), m_prefix, m_frameNumber);
    const QString reason = WholeFile::write(path, bytes);
    if (reason.isEmpty())
        return true;
    m_writeFailed = true;
    m_services.messageBox(QStringLiteral("Impossible d'écrire l'image « %1 ».")
                                  .arg(QDir::toNativeSeparators(path))
                                  + paragraph + QStringLiteral("Cause : %1.").arg(reason) + paragraph
                                  + QStringLiteral("La génération est arrêtée ; les images déjà "
                                                   "écrites sont gardées."),
                          Services::Critical);
    return false;
}
