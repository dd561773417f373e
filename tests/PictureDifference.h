#pragma once

#include <QImage>

// How far one picture is from another of the same size.
class PictureDifference
{
public:
    // Peak signal-to-noise ratio over the red, green and blue bytes, in decibels; 99 for
    // the same pictures.
    static double psnr(const QImage &a, const QImage &b);
};
