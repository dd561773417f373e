#pragma once

#include "sequence/AnimationOptions.h"

#include <QDialog>

class CameraGroup;
class QComboBox;
class QSpinBox;

// The "Animation" dialog: the options of the route's animation.
class AnimationDialog : public QDialog
{
    Q_OBJECT

public:
    // timed: the route's points all have times, in order (pace "time" is offered).
    explicit AnimationDialog(const AnimationOptions &options, bool timed = false, QWidget *parent = nullptr);

    AnimationOptions options() const;

    // The options last chosen, which seed the route of the next start; options that no
    // longer read (a hand-edited settings file) give way to the defaults.
    static AnimationOptions remembered();
    static void remember(const AnimationOptions &options);

private:
    void choicesChanged();

    QComboBox *m_growth = nullptr;
    QComboBox *m_pace = nullptr;
    QSpinBox *m_holdStart = nullptr;
    QSpinBox *m_holdEnd = nullptr;
    QComboBox *m_marker = nullptr;
    QSpinBox *m_fps = nullptr;
    QComboBox *m_output = nullptr;
    CameraGroup *m_camera = nullptr;
};
