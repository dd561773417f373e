/*
 * Counts a run's frames and builds its French status texts. update stores the latest totals and
 * keeps samples of (frames, time), seeded with (0, 0) and trimmed to about paceWindowMs.
 * secondsLeft reads the pace from the oldest kept sample to now. The static helpers format
 * folders, durations, video lengths and sizes.
 */
#include "app/RunProgress.h"

#include "platform/Plural.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// A pace read off less than this is mostly start-up noise.
constexpr qint64 paceMinimumMs = 1000;
constexpr qint64 paceMinimumFrames = 5;
// The pace is read over about the last few seconds: long enough to smooth out frames
// of unequal cost, short enough to follow a run that slows or speeds up.
constexpr qint64 paceWindowMs = 3000;

const QLocale &french()
{
    static const QLocale locale(QLocale::French, QLocale::France);
    return locale;
}

QString images(qint64 count)
{
    return Plural::count(count, QStringLiteral("image"), QStringLiteral("images"));
}

}

RunProgress::RunProgress(qint64 total)
    : m_total(std::max<qint64>(0, total))
{
}

void RunProgress::setVideo(const QString &name, int fps)
{
    m_video = name;
    m_fps = fps;
}

void RunProgress::update(qint64 done, qint64 bytes, qint64 elapsedMs)
{
    m_done = done;
    m_bytes = bytes;
    m_elapsedMs = elapsedMs;
    if (m_recent.isEmpty())
        m_recent.append({0, 0});
    m_recent.append({done, elapsedMs});
    // At least two samples stay. The first is dropped while the second is already paceWindowMs
    // old. Traced at 4000 ms with samples at 0, 1000 and 2500: the 0 sample goes, and the pace is
    // read from 1000.
    while (m_recent.size() > 2 && m_recent[1].elapsedMs <= elapsedMs - paceWindowMs)
        m_recent.removeFirst();
}

double RunProgress::fraction() const
{
    // An empty run counts as complete.
    if (m_total == 0)
        return 1.0;
    return std::clamp(double(m_done) / double(m_total), 0.0, 1.0);
}

std::optional<qint64> RunProgress::secondsLeft() const
{
    // Either a second of running or five frames is enough to give an estimate.
    if (m_done <= 0 || (m_elapsedMs < paceMinimumMs && m_done < paceMinimumFrames))
        return std::nullopt;
    const qint64 left = std::max<qint64>(0, m_total - m_done);
    const Sample &from = m_recent.constFirst();
    const qint64 frames = m_done - from.done;
    if (frames <= 0)
        return std::nullopt;
    // Traced: from (10 frames, 1000 ms) to 40 frames at 4000 ms with a total of 100, 3000 × 60 /
    // 30 gives 6000 ms, so 6 s. Partial seconds round up.
    return qint64(std::ceil(double(m_elapsedMs - from.elapsedMs) * double(left) / double(frames) / 1000.0));
}

QString RunProgress::runningText() const
{
    QString text = french().toString(m_done) + QStringLiteral(" sur ") + images(m_total)
            + QStringLiteral(" · ") + megabytesText(m_bytes);
    if (const auto left = secondsLeft())
        text += QStringLiteral(" · encore ") + durationText(*left);
    return text;
}

QString RunProgress::finishedText(const QString &folder) const
{
    const QString how = QStringLiteral(" dans ") + shortFolder(folder) + QStringLiteral(" (") + megabytesText(m_bytes)
            + QStringLiteral(", ") + french().toString(double(m_elapsedMs) / 1000.0, 'f', 1) + QStringLiteral(" s)");
    if (!m_video.isEmpty())
        return QStringLiteral("Vidéo %1 de %2 (%3) écrite").arg(m_video, lengthText(m_done, m_fps), images(m_done)) + how;
    // Frames played at the rate last as long as the video they will make.
    const QString length = m_fps > 0 ? QStringLiteral(" (%1 à %2 images/s)").arg(lengthText(m_done, m_fps)).arg(m_fps)
                                     : QString();
    return images(m_done) + length + Plural::noun(double(m_done), QStringLiteral(" écrite"), QStringLiteral(" écrites"))
            + how;
}

QString RunProgress::stoppedText() const
{
    return QStringLiteral("Arrêté après ") + images(m_done) + QStringLiteral(" sur ")
            + french().toString(m_total);
}

QString RunProgress::shortFolder(const QString &folder)
{
    const QString native = QDir::cleanPath(folder);
    const QString home = QDir::cleanPath(QDir::homePath());
    // A home of "/" is skipped, since every path would start with it. The slash after home keeps
    // "/home/ab" from matching "/home/a".
    if (home != QStringLiteral("/") && (native == home || native.startsWith(home + QLatin1Char('/'))))
        return QStringLiteral("~") + native.mid(home.size());
    return QDir::toNativeSeparators(native);
}

QString RunProgress::durationText(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    const qint64 hours = seconds / 3600;
    // Traced: 3725 s gives 1 h, 2 min and 5 s, shown as "1 h 02 min"; the seconds are dropped once
    // hours show.
    const qint64 minutes = seconds / 60 % 60;
    const qint64 rest = seconds % 60;
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (hours > 0)
        return QStringLiteral("%1 h %2 min").arg(hours).arg(two(minutes));
    if (minutes > 0)
        return QStringLiteral("%1 min %2 s").arg(minutes).arg(two(rest));
    return QStringLiteral("%1 s").arg(rest);
}

QString RunProgress::lengthText(qint64 frames, int fps)
{
    // With no rate, the length is shown as 0.
    const double seconds = fps > 0 ? double(frames) / fps : 0.0;
    // A frame or two lasts hundredths of a second: tenths would show none.
    if (seconds < 60)
        return french().toString(seconds, 'f', seconds < 0.1 ? 2 : 1) + QStringLiteral(" s");
    return durationText(std::llround(seconds));
}

QString RunProgress::totalText(qint64 frames, int fps)
{
    return QStringLiteral("%1 (%2 à %3 images/s)").arg(lengthText(frames, fps), images(frames)).arg(fps);
}

QString RunProgress::megabytesText(qint64 bytes)
{
    // Decimal megabytes, rounded: 1 499 999 bytes show as "1 Mo".
    return french().toString(qint64(std::llround(double(bytes) / 1e6))) + QStringLiteral(" Mo");
}
