#pragma once

#include "sequence/AnimationOptions.h"
#include "sequence/FramePlan.h"

#include <QDialog>

#include <functional>

class CameraGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// The "Animation" dialog: the options of the route's animation.
class AnimationDialog : public QDialog
{
    Q_OBJECT

public:
    // What the route's times allow: none, pace "time" (a time for every point, never
    // going back within a leg), or times that go back, which leave it to the others.
    enum class Times { None, InOrder, GoBack };
    static Times timesOf(const QList<RoutePoint> &points);

    // Pace "time" is offered to a route whose times are in order.
    explicit AnimationDialog(const AnimationOptions &options, Times times = Times::None, QWidget *parent = nullptr);

    AnimationOptions options() const;

    // The frames of the route the options are for, by the options and "Frames".
    using Plan = std::function<FramePlan(const AnimationOptions &options, qint64 framesPerPoint)>;
    // The route the options are for, and "Frames" (none when its field holds no number).
    // From then on the dialog tells how long the animation lasts.
    void showLengthFor(const Plan &plan, std::optional<int> framesPerPoint);
    // "Durée totale : …"; empty until showLengthFor().
    QString totalText() const;

    // The options last chosen, which seed the route of the next start; options that no
    // longer read (a hand-edited settings file) give way to the defaults.
    static AnimationOptions remembered();
    static void remember(const AnimationOptions &options);

private:
    // A hold's two fields, in frames and in seconds, and the unit that shows one of them.
    struct Hold
    {
        QSpinBox *frames = nullptr;
        QDoubleSpinBox *seconds = nullptr;
        QComboBox *unit = nullptr;
    };

    Hold makeHold(const char *name, int frames, const std::optional<double> &seconds, int fps);
    // The hold in seconds, when that is its unit.
    static std::optional<double> secondsOf(const Hold &hold, const std::optional<double> &original);
    void choicesChanged();
    void updateTotal();

    // The options the dialog opened on.
    AnimationOptions m_original;
    QComboBox *m_growth = nullptr;
    QComboBox *m_pace = nullptr;
    QComboBox *m_lengthUnit = nullptr;
    QDoubleSpinBox *m_duration = nullptr;
    Hold m_holdStart;
    Hold m_holdEnd;
    QCheckBox *m_pauseLimited = nullptr;
    QDoubleSpinBox *m_maxPause = nullptr;
    QLabel *m_total = nullptr;
    Plan m_plan;
    std::optional<int> m_framesPerPoint;
    bool m_routeKnown = false;
    QComboBox *m_marker = nullptr;
    QSpinBox *m_fps = nullptr;
    QComboBox *m_output = nullptr;
    CameraGroup *m_camera = nullptr;
};
