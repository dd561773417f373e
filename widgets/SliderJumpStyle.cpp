/*
 * Installs a proxy style on each slider that answers SH_Slider_AbsoluteSetButtons with the left
 * button and passes every other hint to the application's style.
 */
#include "widgets/SliderJumpStyle.h"

#include <QSlider>

void SliderJumpStyle::apply(QSlider &slider)
{
    // Without a base style, the proxy follows the application's.
    auto *style = new SliderJumpStyle;
    style->setParent(&slider);
    slider.setStyle(style);
}

int SliderJumpStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                               QStyleHintReturn *returnData) const
{
    if (hint == SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
