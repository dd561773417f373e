#include "sequence/SequenceGenerator.h"

#include "output/BmpWriter.h"
#include "output/PngSequenceWriter.h"
#include "output/VideoModule.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "platform/WholeFile.h"
#include "route/Route.h"
#include "sequence/FrameName.h"
#include "sequence/GenerationObserver.h"
#include "sequence/CameraPath.h"
#include "sequence/FrameLabels.h"
#include "sequence/FrameRenderer.h"
#include "sequence/ShotRenderer.h"

#include <QDir>
#include <QImage>

#include <algorithm>

namespace {

const QString paragraph = QStringLiteral("\n\n");
// How long events may wait while a frame waits for the writer.
constexpr int pumpEveryMs = 20;
// With a camera the canvas only shows how far the run got, a few times a second:
// drawing on a big map at every frame would cost more than making the frame.
constexpr qint64 canvasEveryMs = 40;

}

SequenceGenerator::~SequenceGenerator() = default;

qint64 SequenceGenerator::framesWritten() const
{
    return m_writer ? m_writer->framesWritten() : 0;
}

qint64 SequenceGenerator::bytesWritten() const
{
    return m_writer ? m_writer->bytesWritten() : 0;
}

QString SequenceGenerator::notANumber(const QString &field)
{
    return QStringLiteral("Le champ « %1 » doit contenir un nombre.")
            .arg(field);
}

SequenceGenerator::SequenceGenerator(Route &route, Canvas &canvas, FileListing &listing)
    : m_route(route)
    , m_canvas(canvas)
    , m_listing(listing)
    , m_lock(listing.folder())
{
}

std::optional<RunRefusal> SequenceGenerator::check(
        const QString &prefix, std::optional<int> startNumber, std::optional<int> framesPerPoint,
        const AnimationOptions &options)
{
    if (m_route.isEmpty())
        return RunRefusal{QStringLiteral("Tracez un trajet avant de générer !"), true};
    // A folder removed while the program ran comes back rather than failing every run.
    QDir().mkpath(m_listing.folder());
    const QString problem = readSettings(prefix, startNumber, framesPerPoint, options);
    if (!problem.isEmpty())
        return RunRefusal{problem, false};
    if (!lockFolder())
        return RunRefusal{FolderLock::busyMessage() + paragraph + QStringLiteral("Rien n'a été supprimé ni écrit."), false};
    return std::nullopt;
}

bool SequenceGenerator::lockFolder()
{
    switch (m_lock.take()) {
    case FolderLock::Busy:
        return false;
    case FolderLock::Taken:
        WholeFile::removeLeftovers(m_listing.folder());
        return true;
    case FolderLock::Unavailable:
        return true;
    }
    return true;
}

QString SequenceGenerator::readSettings(const QString &prefix, std::optional<int> start,
                                     std::optional<int> frames, const AnimationOptions &options)
{
    QString problem;
    if (!start)
        problem = notANumber(QStringLiteral("No départ"));
    else if (!frames && !options.duration)
        problem = notANumber(QStringLiteral("Frames"));
    else {
        // A length in seconds leaves "Frames" unread.
        m_plan.emplace(m_route.origin(), m_route.segments(), options, frames.value_or(0), m_route.times(),
                       m_route.legs());
        const qint64 last = *start + std::max<qint64>(0, m_plan->count() - 1);
        problem = FrameName::prefixProblem(m_listing.folder(), prefix, *start, last, options.output);
    }
    if (!problem.isEmpty())
        return problem;
    m_prefix = prefix;
    m_startNumber = *start;
    m_output = options.output;
    m_fps = options.fps;
    m_camera = options.camera;
    return QString();
}

void SequenceGenerator::setLabels(const QList<RouteLabel> &labels, const QList<RoutePoint> &points)
{
    m_labels = labels;
    m_labelPoints = points;
}

bool SequenceGenerator::run(GenerationObserver &observer)
{
    m_canvas.clear();
    observer.canvasChanged();
    const FrameLabels canvasLabels(m_labels, m_labelPoints, *m_plan, m_fps, m_canvas.size());
    FrameRenderer renderer(m_canvas, *m_plan, &canvasLabels);
    // The transparent outputs draw the route a second time, alone, beside what is shown;
    // a camera makes frames of its own, the canvas showing the whole map meanwhile.
    const bool transparent = Output::isTransparent(m_output);
    Canvas routeAlone{QImage()};
    std::optional<FrameRenderer> overlay;
    std::optional<CameraPath> path;
    std::optional<FrameLabels> shotLabels;
    std::optional<ShotRenderer> shots;
    if (!m_camera.followsPicture()) {
        path.emplace(*m_plan, m_canvas.size(), m_camera, m_fps);
        shotLabels.emplace(m_labels, m_labelPoints, *m_plan, m_fps, m_camera.size, &*path);
        shots.emplace(transparent ? QImage() : m_canvas.picture(), *m_plan, *path, m_camera, &*shotLabels);
    } else if (transparent) {
        routeAlone.setTransparent(m_canvas.size());
        overlay.emplace(routeAlone, *m_plan, &canvasLabels);
    }
    m_writer = makeWriter(observer);
    FrameWriter *const writer = m_writer.get();
    bool wentThrough = writer != nullptr;
    qint64 canvasShownAt = 0;
    for (qint64 i = 0; i < m_plan->count() && wentThrough; ++i) {
        QRect changed;
        if (!shots || i == 0 || observer.milliseconds() - canvasShownAt >= canvasEveryMs) {
            changed = renderer.render(i);
            canvasShownAt = observer.milliseconds();
        }
        // Events are seen and the stop asked before the frame is handed over, and again
        // while the writer has no room for it, the writer starting no other frame
        // meanwhile: a click then ends the run with the frame being written, whatever
        // the time a frame takes.
        do {
            writer->hold(true);
            wentThrough = observer.goesOn();
            // On a stop the hold stays until finish() drops the frame waiting: let go
            // before, the writer could begin that frame too.
            if (wentThrough)
                writer->hold(false);
        } while (wentThrough && !writer->hasRoom(pumpEveryMs));
        if (!wentThrough)
            break;
        bool written;
        if (shots) {
            const QRect shotChanged = shots->render(i);
            written = writer->write(shots->frame(), shotChanged);
        } else if (overlay) {
            const QRect overlayChanged = overlay->render(i);
            written = writer->write(overlay->frame(), overlayChanged);
        } else {
            written = writer->write(renderer.frame(), changed);
        }
        if (!written) {
            wentThrough = false;
            report(observer, writer->failedFile(), writer->reason());
        }
    }
    if (m_failure.isEmpty()
        && !writer->finish(wentThrough ? FrameWriter::End::Complete : FrameWriter::End::Stopped)) {
        report(observer, writer->failedFile(), writer->reason());
    }
    if (!wentThrough && m_failure.isEmpty() && Output::isVideo(m_output) && framesWritten() > 0)
        m_partialVideo = partialVideoPath();
    renderer.finish(wentThrough);
    observer.canvasChanged();
    m_listing.refresh();
    m_lock.release();
    return m_failure.isEmpty() && framesWritten() == m_plan->count();
}

std::unique_ptr<FrameWriter> SequenceGenerator::makeWriter(GenerationObserver &observer)
{
    const QString folder = m_listing.folder();
    // Frame numbers outgrow the 16 bits of the settings: names then get more digits.
    const auto frameNames = [prefix = m_prefix, first = m_startNumber, kind = m_output](qint64 index) {
        return FrameName::fileName(prefix, first + index, kind);
    };
    switch (m_output) {
    case Output::Kind::Bmp:
        return std::make_unique<BmpWriter>(folder, frameNames);
    case Output::Kind::Png:
    case Output::Kind::Overlay:
        return std::make_unique<PngSequenceWriter>(folder, frameNames);
    case Output::Kind::Mp4:
    case Output::Kind::Mov: {
        const QString path = folder + QLatin1Char('/') + FrameName::videoName(m_prefix, m_output);
        QString reason;
        std::unique_ptr<FrameWriter> writer =
                VideoModule::makeWriter(path, partialVideoPath(),
                                        m_output == Output::Kind::Mp4 ? VideoWriter::Codec::H264
                                                                      : VideoWriter::Codec::ProRes4444,
                                        m_camera.followsPicture() ? m_canvas.size() : m_camera.size,
                                        m_fps, reason);
        if (!writer)
            report(observer, path, reason);
        return writer;
    }
    }
    return nullptr;
}

QString SequenceGenerator::partialVideoPath() const
{
    return m_listing.folder() + QLatin1Char('/') + FrameName::partialVideoName(m_prefix, m_output);
}

void SequenceGenerator::report(GenerationObserver &observer, const QString &path, const QString &reason)
{
    const bool video = Output::isVideo(m_output);
    const QString what = (video ? QStringLiteral("Impossible d'écrire la vidéo « %1 ».")
                                : QStringLiteral("Impossible d'écrire l'image « %1 »."))
                                 .arg(QDir::toNativeSeparators(path));
    const QString cause = QStringLiteral("Cause : %1.").arg(reason);
    m_failure = what + QLatin1Char(' ') + cause;
    m_failureMessage = what + paragraph + cause + paragraph
            + (video ? QStringLiteral("La génération est arrêtée ; la vidéo inachevée a été supprimée.")
                     : QStringLiteral("La génération est arrêtée ; les images déjà écrites sont gardées."));
    observer.failed(m_failureMessage);
}
