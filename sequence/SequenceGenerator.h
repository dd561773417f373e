#pragma once

#include "route/RouteLabel.h"
#include "sequence/AnimationOptions.h"
#include "sequence/FramePlan.h"
#include "sequence/FolderLock.h"
#include "sequence/RunRefusal.h"

#include <QString>

#include <memory>
#include <optional>

class Canvas;
class FrameWriter;
class FileListing;
class GenerationObserver;
class QImage;
class Route;

// The run behind "GO": writes the frames of the route's animation plan as
// consecutively numbered BMP files, or in the output the options choose. With the
// default options a route of n points gives n batches of identical frames, the first
// showing the background alone.
class SequenceGenerator
{
public:
    // listing: the frames of the prefix in the sequence folder. No copy of the picture
    // is kept: frames are written from their encoded form, since at the size of a big
    // map a copy per frame costs more than writing it.
    SequenceGenerator(Route &route, Canvas &canvas, FileListing &listing);
    ~SequenceGenerator();

    // Everything but older files that may stop a run before it draws anything: an empty
    // route, a setting that does not do, another run in the folder. None when the run
    // may start; the folder's lock is then held from here to the end of run().
    // startNumber and framesPerPoint are none when their fields hold no number. Older
    // files of the prefix are the caller's to deal with, the listing telling which.
    std::optional<RunRefusal> check(const QString &prefix, std::optional<int> startNumber,
                                 std::optional<int> framesPerPoint,
                                 const AnimationOptions &options = AnimationOptions());

    // Clears the drawings and writes every frame of the plan, showing each on the canvas
    // and telling the observer, which may end the run there (the frame being written
    // still finished). Stops at the first frame that cannot be written. A run that went
    // through leaves the whole route drawn, even when it wrote no frame. True when every
    // frame was written.
    bool run(GenerationObserver &observer);

    // The names of places the frames show, on the route's points.
    void setLabels(const QList<RouteLabel> &labels, const QList<RoutePoint> &points);

    // The plan of the run, once check() has accepted the settings.
    const FramePlan &plan() const { return *m_plan; }
    // How far the run got: whole files written, and why it ended early when a frame
    // could not be written (empty text otherwise).
    qint64 framesWritten() const;
    qint64 bytesWritten() const;
    const QString &failure() const { return m_failure; }
    // The same at length, as the user is told: which file, why, and what is kept.
    const QString &failureMessage() const { return m_failureMessage; }
    // The video a stopped run kept, frames so far, under its partial name
    // ("Seq-partiel.mp4"); empty text when there is none.
    const QString &partialVideo() const { return m_partialVideo; }

    // The message for a setting whose field holds no number.
    static QString notANumber(const QString &field);

private:
    // Why the settings do not do, in words for the user; empty text when they do.
    QString readSettings(const QString &prefix, std::optional<int> startNumber,
                      std::optional<int> framesPerPoint, const AnimationOptions &options);
    bool lockFolder();
    // Null when the video module cannot be loaded, the failure then reported.
    std::unique_ptr<FrameWriter> makeWriter(GenerationObserver &observer);
    QString partialVideoPath() const;
    // Keeps why the file could not be written, and tells the observer.
    void report(GenerationObserver &observer, const QString &path, const QString &reason);

    Route &m_route;
    Canvas &m_canvas;
    FileListing &m_listing;
    FolderLock m_lock;

    QString m_prefix;
    Output::Kind m_output = Output::Kind::Bmp;
    int m_fps = 25;
    CameraOptions m_camera;
    qint64 m_startNumber = 1;
    std::optional<FramePlan> m_plan;
    QList<RouteLabel> m_labels;
    QList<RoutePoint> m_labelPoints;
    // The run's writer, kept for its counts once the run is over.
    std::unique_ptr<FrameWriter> m_writer;
    QString m_failure;
    QString m_failureMessage;
    QString m_partialVideo;
};
