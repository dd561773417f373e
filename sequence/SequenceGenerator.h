#pragma once

#include "sequence/AnimationOptions.h"
#include "sequence/FramePlan.h"
#include "sequence/FolderLock.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Canvas;
class FrameWriter;
class FileListing;
class QImage;
class Route;
class Services;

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
    SequenceGenerator(Route &route, Canvas &canvas, FileListing &listing, Services &services);
    ~SequenceGenerator();

    // Everything that may stop a run before it draws anything: an empty route, a setting
    // that does not do, another run in the folder, older frames the user keeps. False
    // when the run must not start; the user has been told why, unless they refused to
    // delete older frames. The folder's lock is held from here to the end of run().
    // startNumber and framesPerPoint are none when their fields hold no number.
    bool prepare(const QString &prefix, std::optional<int> startNumber, std::optional<int> framesPerPoint,
                 const AnimationOptions &options = AnimationOptions());
    // The same without the older frames, for a caller that has dealt with them itself;
    // the folder's lock is taken here.
    bool check(const QString &prefix, std::optional<int> startNumber, std::optional<int> framesPerPoint,
               const AnimationOptions &options = AnimationOptions());

    // Clears the drawings and writes every frame of the plan, showing each on the canvas.
    // Events are pumped and goesOn is asked once each frame is drawn, before it goes to
    // the writer, and again every few milliseconds while the writer has no room for it:
    // false ends the run there, the frame being written still finished.
    // Stops at the first frame that cannot be written. A run that went through leaves
    // the whole route drawn, even when it wrote no frame. True when every frame was
    // written.
    bool run(const std::function<bool()> &goesOn);

    // The plan of the run, once prepare() has accepted the settings.
    const FramePlan &plan() const { return *m_plan; }
    // How far the run got: whole files written, and why it ended early when a frame
    // could not be written (empty text otherwise).
    qint64 framesWritten() const;
    qint64 bytesWritten() const;
    const QString &failure() const { return m_failure; }
    // The video a stopped run kept, frames so far, under its partial name
    // ("Seq-partiel.mp4"); empty text when there is none.
    const QString &partialVideo() const { return m_partialVideo; }

    // The message for a setting whose field holds no number.
    static QString notANumber(const QString &field);

private:
    bool readSettings(const QString &prefix, std::optional<int> startNumber,
                      std::optional<int> framesPerPoint, const AnimationOptions &options);
    bool lockFolder();
    // Null when the video module cannot be loaded, the failure then reported.
    std::unique_ptr<FrameWriter> makeWriter();
    QString partialVideoPath() const;
    // Tells the user why the file could not be written; returns false.
    bool report(const QString &path, const QString &reason);

    Route &m_route;
    Canvas &m_canvas;
    FileListing &m_listing;
    Services &m_services;
    FolderLock m_lock;

    QString m_prefix;
    Output::Kind m_output = Output::Kind::Bmp;
    int m_fps = 25;
    CameraOptions m_camera;
    qint64 m_startNumber = 1;
    std::optional<FramePlan> m_plan;
    // The run's writer, kept for its counts once the run is over.
    std::unique_ptr<FrameWriter> m_writer;
    QString m_failure;
    QString m_partialVideo;
};
