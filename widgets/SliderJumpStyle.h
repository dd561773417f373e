#pragma once

#include <QProxyStyle>

class QSlider;

// The application's style, but for a slider's left click: the handle goes where the
// click is, rather than a page towards it, and follows the mouse from there.
class SliderJumpStyle : public QProxyStyle
{
public:
    // Gives the slider this behaviour, for as long as it lives.
    static void apply(QSlider &slider);

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};
