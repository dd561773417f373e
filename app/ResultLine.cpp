/*
 * Builds the status line under the canvas and keeps its text in step with what the window does.
 * Outside a run it shows the note and then either the destination or the last outcome. A writing
 * run begins with startWriting, feeds RunProgress through written, and ends through finishWriting,
 * stopWriting or failWriting, all of which go through showOutcome. A preview only counts frames.
 * The full text is kept apart from the elided label, so each resize can fit it again.
 */
#include "app/ResultLine.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include <cmath>

namespace {

// Often enough to look alive, seldom enough to cost nothing next to a frame.
constexpr qint64 refreshMs = 250;

}

ResultLine::ResultLine(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ResultLine"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ResultBar"));
    // A thousand steps, so the fraction shows to a tenth of a percent; e.g. 0.4567 sets 456.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(200);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("ResultText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The line takes the room the buttons and the figures leave, never theirs: a long
    // text is cut at its end, whole in its tooltip.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Resizes of the label reach eventFilter, which elides the text again for the new width.
    m_text->installEventFilter(this);
    m_stop = new QPushButton(QStringLiteral("Arrêter"), this);
    m_stop->setObjectName(QStringLiteral("ResultStop"));
    m_stop->setToolTip(QStringLiteral("Arrête après l'image en cours (Échap)"));
    m_open = new QPushButton(QStringLiteral("Ouvrir le dossier"), this);
    m_open->setObjectName(QStringLiteral("ResultOpen"));
    m_open->setFlat(true);
    m_open->setToolTip(QStringLiteral("Montrer le dossier des images dans le gestionnaire de fichiers"));
    m_length = new QLabel(this);
    m_length->setObjectName(QStringLiteral("ResultLength"));
    m_length->setToolTip(QStringLiteral("La durée de l'animation, pauses comprises, à la cadence choisie"));
    m_length->hide();
    m_pointer = new QLabel(this);
    m_pointer->setObjectName(QStringLiteral("ResultPointer"));
    m_pointer->setToolTip(QStringLiteral("Le pixel de l'image sous le pointeur, et sa latitude et sa longitude "
                                         "une fois la carte calée"));
    m_zoom = new QLabel(this);
    m_zoom->setObjectName(QStringLiteral("ResultZoom"));
    m_zoom->setToolTip(QStringLiteral("Ctrl + molette, Ctrl++ et Ctrl+- : zoom\n"
                                      "Ctrl+0 : toute l'image\nCtrl+1 : 100\u00a0%"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_bar);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_stop);
    layout->addWidget(m_open);
    layout->addWidget(m_length);
    layout->addSpacing(12);
    layout->addWidget(m_pointer);
    layout->addSpacing(12);
    layout->addWidget(m_zoom);

    connect(m_stop, &QPushButton::clicked, this, &ResultLine::stopRequested);
    connect(m_open, &QPushButton::clicked, this, &ResultLine::openFolder);
    // Starts idle: no bar, no Arrêter, and no folder button, since nothing has been written yet.
    setRunning(false, false);
}

void ResultLine::showDestination(const QString &folder)
{
    m_folder = folder;
    // A new destination forgets the last outcome, so the idle text names the new folder again.
    m_outcome.clear();
    showIdle();
}

void ResultLine::showNote(const QString &text)
{
    m_note = text;
    showIdle();
}

void ResultLine::showIdle()
{
    // Once a run has ended, its outcome takes the place of the destination sentence until
    // showDestination clears it.
    const QString where = m_outcome.isEmpty()
            ? QStringLiteral("Les images iront dans ") + RunProgress::shortFolder(m_folder)
            : m_outcome;
    showText(m_note.isEmpty() ? where : m_note + QLatin1Char(' ') + where);
}

void ResultLine::startWriting(const QString &folder, qint64 total, const QString &video, int fps)
{
    m_folder = folder;
    m_video = video;
    // A run replaces any note the user had.
    m_note.clear();
    m_progress = RunProgress(total);
    m_progress.setVideo(video, fps);
    m_clock.start();
    // -1 makes the next written() call show whatever the time, so the written(0, 0) just below
    // always paints.
    m_lastShownMs = -1;
    setRunning(true, true);
    written(0, 0);
}

void ResultLine::written(qint64 done, qint64 bytes)
{
    const qint64 now = m_clock.elapsed();
    m_progress.update(done, bytes, now);
    // Progress is updated on every frame, but the bar and text are repainted only after refreshMs
    // have passed or at the last frame; e.g. calls at 0, 100 and 260 ms repaint at 0 and 260.
    if (m_lastShownMs >= 0 && now - m_lastShownMs < refreshMs && done < m_progress.total())
        return;
    m_lastShownMs = now;
    m_bar->setValue(int(m_progress.fraction() * m_bar->maximum()));
    showText(m_progress.runningText());
}

void ResultLine::finishWriting()
{
    // Same counts at the current elapsed time, so the progress ends holding the moment the run
    // finished rather than that of the last frame.
    m_progress.update(m_progress.done(), m_progress.bytes(), m_clock.elapsed());
    showOutcome(m_progress.finishedText(m_folder));
}

void ResultLine::stopWriting(const QString &partialVideo)
{
    // Only the kept video's file name is given, not its folder.
    const QString kept = partialVideo.isEmpty()
            ? QString()
            : QStringLiteral(" ; vidéo inachevée gardée sous « %1 »").arg(QFileInfo(partialVideo).fileName());
    // The video the run was to replace is only replaced by a whole one.
    const QString former = !m_video.isEmpty() && QFileInfo::exists(m_folder + QLatin1Char('/') + m_video)
            ? QStringLiteral(" ; « %1 » d'avant reste entière").arg(m_video)
            : QString();
    showOutcome(m_progress.stoppedText() + kept + former);
}

void ResultLine::failWriting(const QString &reason)
{
    showOutcome(reason);
}

void ResultLine::showOutcome(const QString &text)
{
    m_outcome = text;
    // The folder is offered only if at least one frame was counted done; a run that failed before
    // its first frame gets no button.
    m_wroteFiles = m_progress.done() > 0;
    setRunning(false, false);
    showIdle();
}

void ResultLine::startPlaying(qint64 total)
{
    m_progress = RunProgress(total);
    // Running without a bar: Arrêter shows, and the folder button hides.
    setRunning(true, false);
    // A preview writes nothing: there is no folder to open.
    playing(0);
}

void ResultLine::playing(qint64 frame)
{
    // e.g. frame 12 of 300 reads "image 12 / 300".
    showText(QStringLiteral("image %1 / %2").arg(frame).arg(m_progress.total()));
}

void ResultLine::finishPlaying()
{
    // A preview leaves m_outcome and m_wroteFiles untouched, so the last run's outcome and folder
    // button come back.
    setRunning(false, false);
    showIdle();
}

void ResultLine::showZoom(double zoom)
{
    // Rounded to a whole percent; e.g. 0.333 reads "Zoom 33 %".
    m_zoom->setText(QStringLiteral("Zoom %1\u00a0%").arg(std::lround(zoom * 100)));
}

void ResultLine::showLength(const QString &text)
{
    m_length->setText(text);
    // Hidden when empty, so it takes no room in the layout.
    m_length->setVisible(!text.isEmpty());
}

QString ResultLine::lengthText() const
{
    return m_length->text();
}

void ResultLine::showPointer(const QString &text)
{
    m_pointer->setText(text);
}

QString ResultLine::pointerText() const
{
    return m_pointer->text();
}

QString ResultLine::text() const
{
    return m_fullText;
}

QString ResultLine::toolTipText() const
{
    return m_text->toolTip();
}

void ResultLine::showText(const QString &text)
{
    m_fullText = text;
    fitText();
}

void ResultLine::fitText()
{
    // Elides against the label's current contents width, which the Resize filter keeps up to date.
    const QString shown = m_text->fontMetrics().elidedText(m_fullText, Qt::ElideRight, m_text->contentsRect().width());
    m_text->setText(shown);
    m_text->setToolTip(shown == m_fullText ? QString() : m_fullText);
}

bool ResultLine::eventFilter(QObject *watched, QEvent *event)
{
    // Only the text label's resizes matter; every event still goes on to the base filter.
    if (watched == m_text && event->type() == QEvent::Resize)
        fitText();
    return QWidget::eventFilter(watched, event);
}

bool ResultLine::stopOffered() const
{
    // isHidden tracks the button's own state, so the answer holds even while the window itself is
    // not shown.
    return !m_stop->isHidden();
}

void ResultLine::setRunning(bool running, bool withBar)
{
    m_bar->setVisible(withBar);
    m_stop->setVisible(running);
    m_open->setVisible(!running && m_wroteFiles);
    // The rest of the window shows the busy pointer during a run; this line stays
    // clickable and says so.
    setCursor(Qt::ArrowCursor);
}

void ResultLine::openFolder()
{
    // Without a file manager the desktop opens nothing, and says nothing.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder)))
        showNote(QStringLiteral("Aucun gestionnaire de fichiers ne montre le dossier %1 ; il est à ouvrir à la main.")
                         .arg(QDir::toNativeSeparators(m_folder)));
}
