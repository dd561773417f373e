/*
 * Shows a camera's frames in a window of their own, with a slider and a position label under them.
 * During a play, the caller pushes each frame through showFrame. After browse, the window fetches
 * frames itself from the ShotSequence, by slider, arrow keys, or a timer that plays at fps.
 * prepare resets the state and sizes the window before a play. forgetFrames drops the sequence,
 * and with it all browsing.
 */
#include "app/PreviewWindow.h"

#include "app/GuideWindow.h"

#include "sequence/ShotSequence.h"
#include "widgets/SliderJumpStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

PreviewWindow::PreviewWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Apercu"));
    setWindowTitle(QStringLiteral("Aperçu"));
    // paintEvent fills every pixel above the bar itself, and the bar paints its own background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    GuideWindow::offerIn(this, [] { return GuideWindow::cameraPart; });
    setFocusPolicy(Qt::StrongFocus);

    m_bar = new QWidget(this);
    m_bar->setAutoFillBackground(true);
    m_slider = new QSlider(Qt::Horizontal, m_bar);
    m_slider->setObjectName(QStringLiteral("ApercuSlider"));
    m_slider->setToolTip(QStringLiteral("Espace : lecture et pause\nFlèches : image par image"));
    // The window takes the keys: the slider's own would step it twice.
    m_slider->setFocusPolicy(Qt::NoFocus);
    SliderJumpStyle::apply(*m_slider);
    m_slider->setEnabled(false);
    m_position = new QLabel(m_bar);
    m_position->setObjectName(QStringLiteral("ApercuPosition"));
    auto *barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(6, 2, 6, 4);
    barLayout->addWidget(m_slider, 1);
    barLayout->addWidget(m_position);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch above the bar is the room where paintEvent draws the frame.
    layout->addStretch(1);
    layout->addWidget(m_bar);

    // showFrame sets m_index before it moves the slider, so the signal this causes sees value ==
    // m_index and does not fetch the frame again. Only a drag or a click fetches.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (value != m_index)
            goTo(value);
    });
    // Grabbing the slider stops a play in progress, so the timer does not pull it back.
    connect(m_slider, &QSlider::sliderPressed, &m_player, &QTimer::stop);
    connect(&m_player, &QTimer::timeout, this, &PreviewWindow::playNext);
}

void PreviewWindow::prepare(const QSize &frameSize, qint64 count, int fps)
{
    m_player.stop();
    m_shots.reset();
    m_count = count;
    // fps is later a divisor, so it is kept at 1 or more.
    m_fps = std::max(1, fps);
    m_index = 0;
    m_slider->setEnabled(false);
    // With count 0 the range is 0 to 0.
    m_slider->setRange(0, int(std::max<qint64>(0, count - 1)));
    m_slider->setValue(0);
    // As wide as the text of the last frame, so that the slider keeps its length.
    m_index = std::max<qint64>(0, count - 1);
    m_position->setMinimumWidth(m_position->fontMetrics().horizontalAdvance(positionText()));
    m_index = 0;
    showPosition();
    // A window already open for frames of this size keeps the size the user gave it.
    if (isVisible() && m_frame.size() == frameSize)
        return;
    m_frame = QImage();
    const QSize room = screen()->availableGeometry().size() * 2 / 3;
    // The frame is fitted to two thirds of the screen, but never shown below 320 × 180. On a 1920
    // × 1080 screen, a 1920 × 1080 frame shows at 1280 × 720, and a 160 × 90 frame grows to 320 ×
    // 180.
    const QSize shown = frameSize.scaled(room.boundedTo(frameSize.expandedTo(QSize(320, 180))), Qt::KeepAspectRatio);
    resize(shown + QSize(0, m_bar->sizeHint().height()));
}

void PreviewWindow::showFrame(qint64 index, const QImage &frame)
{
    // A deep copy, since the caller draws the next frame into the same image.
    m_frame = frame.copy();
    m_index = index;
    m_slider->setValue(int(index));
    showPosition();
    update();
}

void PreviewWindow::browse(std::shared_ptr<ShotSequence> shots, qint64 at)
{
    m_shots = std::move(shots);
    m_slider->setEnabled(m_shots && m_count > 0);
    if (m_shots && m_count > 0)
        goTo(std::clamp<qint64>(at, 0, m_count - 1));
}

void PreviewWindow::forgetFrames()
{
    m_player.stop();
    m_shots.reset();
    m_slider->setEnabled(false);
}

void PreviewWindow::goTo(qint64 index)
{
    if (!m_shots)
        return;
    showFrame(index, m_shots->frame(index));
}

void PreviewWindow::togglePlay()
{
    if (!m_shots || m_count == 0)
        return;
    if (m_player.isActive()) {
        m_player.stop();
        return;
    }
    // From the start again once at the end.
    if (m_index >= m_count - 1)
        goTo(0);
    m_playFrom = m_index;
    m_playClock.start();
    // The ticks are 1000 / fps ms apart: 40 ms at 25 fps, and never below 1 ms.
    m_player.start(std::max(1, 1000 / m_fps));
}

void PreviewWindow::playNext()
{
    // By the clock, not by ticks: a slow frame is skipped past, not played late.
    const qint64 due = std::min(m_count - 1, m_playFrom + m_playClock.elapsed() * m_fps / 1000);
    if (due != m_index)
        goTo(due);
    // The play stops on reaching the last frame; space then starts it again from frame 0.
    if (due >= m_count - 1)
        m_player.stop();
}

QString PreviewWindow::timeText(qint64 index, int fps)
{
    // Frame 1562 at 25 fps is 156200 / 25 = 6248 hundredths: 6248 / 6000 = 1 minute, 62 % 60 = 2
    // seconds, 48 hundredths, giving "01:02.48".
    const qint64 hundredths = index * 100 / std::max(1, fps);
    return QStringLiteral("%1:%2.%3")
            .arg(hundredths / 6000, 2, 10, QLatin1Char('0'))
            .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
            .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString PreviewWindow::positionText() const
{
    const QLocale french(QLocale::French, QLocale::France);
    return QStringLiteral("Image %1 sur %2 · %3")
            .arg(french.toString(m_count == 0 ? 0 : m_index + 1), french.toString(m_count), timeText(m_index, m_fps));
}

void PreviewWindow::showPosition()
{
    m_position->setText(positionText());
}

void PreviewWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only the area above the bar; the bar keeps its own.
    const QRect area(0, 0, width(), m_bar->geometry().top());
    painter.fillRect(area, Qt::black);
    if (m_frame.isNull())
        return;
    // The frame is scaled with its aspect ratio kept and centred, leaving black bands on the sides
    // that do not fit.
    QRect shown(QPoint(), m_frame.size().scaled(area.size(), Qt::KeepAspectRatio));
    shown.moveCenter(area.center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shown, m_frame);
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    // Frames can be gone through only once browse has given a sequence; until then, the keys serve
    // the play.
    const bool browsing = m_shots != nullptr;
    switch (event->key()) {
    case Qt::Key_Escape:
        m_player.stop();
        emit stopRequested();
        return;
    case Qt::Key_Space:
        // During "Test", the space bar pauses by ending the play, which leaves the
        // frames to go through from there.
        if (browsing)
            togglePlay();
        else
            emit stopRequested();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (browsing) {
            m_player.stop();
            // The step is clamped, so Left on the first frame and Right on the last frame change
            // nothing.
            goTo(std::clamp<qint64>(m_index + (event->key() == Qt::Key_Right ? 1 : -1), 0, m_count - 1));
        }
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (browsing) {
            m_player.stop();
            goTo(event->key() == Qt::Key_Home ? 0 : m_count - 1);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window ends browsing and also asks any play still running to stop.
    forgetFrames();
    emit stopRequested();
    QWidget::closeEvent(event);
}
