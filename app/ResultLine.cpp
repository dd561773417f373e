#include "app/ResultLine.h"

#include <QDesktopServices>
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
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(200);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("ResultText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stop = new QPushButton(QStringLiteral("Arrêter"), this);
    m_stop->setObjectName(QStringLiteral("ResultStop"));
    m_stop->setToolTip(QStringLiteral("Arrête après l'image en cours (Échap)"));
    m_open = new QPushButton(QStringLiteral("Ouvrir le dossier"), this);
    m_open->setObjectName(QStringLiteral("ResultOpen"));
    m_open->setFlat(true);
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
    layout->addWidget(m_zoom);

    connect(m_stop, &QPushButton::clicked, this, &ResultLine::stopRequested);
    connect(m_open, &QPushButton::clicked, this, &ResultLine::openFolder);
    setRunning(false, false);
}

void ResultLine::showDestination(const QString &folder)
{
    m_folder = folder;
    m_text->setText(QStringLiteral("Les images iront dans ") + RunProgress::shortFolder(folder));
}

void ResultLine::showNote(const QString &text)
{
    m_text->setText(text);
}

void ResultLine::startWriting(const QString &folder, qint64 total)
{
    m_folder = folder;
    m_progress = RunProgress(total);
    m_clock.start();
    m_lastShownMs = -1;
    setRunning(true, true);
    written(0, 0);
}

void ResultLine::written(qint64 done, qint64 bytes)
{
    const qint64 now = m_clock.elapsed();
    m_progress.update(done, bytes, now);
    if (m_lastShownMs >= 0 && now - m_lastShownMs < refreshMs && done < m_progress.total())
        return;
    m_lastShownMs = now;
    m_bar->setValue(int(m_progress.fraction() * m_bar->maximum()));
    m_text->setText(m_progress.runningText());
}

void ResultLine::finishWriting()
{
    m_progress.update(m_progress.done(), m_progress.bytes(), m_clock.elapsed());
    setRunning(false, false);
    m_text->setText(m_progress.finishedText(m_folder));
}

void ResultLine::stopWriting(const QString &partialVideo)
{
    setRunning(false, false);
    const QString kept = partialVideo.isEmpty()
            ? QString()
            : QStringLiteral(" ; vidéo inachevée gardée sous « %1 »").arg(QFileInfo(partialVideo).fileName());
    m_text->setText(m_progress.stoppedText() + kept);
}

void ResultLine::failWriting(const QString &reason)
{
    setRunning(false, false);
    m_text->setText(reason);
}

void ResultLine::startPlaying(qint64 total)
{
    m_beforePreview = m_text->text();
    m_progress = RunProgress(total);
    setRunning(true, false);
    // A preview writes nothing: there is no folder to open.
    playing(0);
}

void ResultLine::playing(qint64 frame)
{
    m_text->setText(QStringLiteral("image %1 / %2").arg(frame).arg(m_progress.total()));
}

void ResultLine::finishPlaying()
{
    setRunning(false, false);
    m_text->setText(m_beforePreview);
}

void ResultLine::showZoom(double zoom)
{
    m_zoom->setText(QStringLiteral("Zoom %1\u00a0%").arg(std::lround(zoom * 100)));
}

QString ResultLine::text() const
{
    return m_text->text();
}

bool ResultLine::stopOffered() const
{
    return !m_stop->isHidden();
}

void ResultLine::setRunning(bool running, bool withBar)
{
    m_bar->setVisible(withBar);
    m_stop->setVisible(running);
    m_open->setVisible(!running && !m_folder.isEmpty());
    // The rest of the window shows the busy pointer during a run; this line stays
    // clickable and says so.
    setCursor(Qt::ArrowCursor);
}

void ResultLine::openFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
}
