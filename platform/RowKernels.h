#pragma once

#include <QtGlobal>

// The inner loops of the camera's resampling, one row at a time: a portable version,
// and one with AVX2 for the processors that have it, chosen at run time since the
// program is built for every x86-64. Both do the same integer arithmetic, so every
// processor makes the same bytes.
struct RowKernels
{
    // Where one frame pixel of an enlargement reads: four source pixels from first on,
    // weighted out of 1 << 14 (the weights add up to exactly that).
    struct Taps
    {
        qint32 first;
        qint16 weights[4];
    };

    // Frame pixels left to right - 1 of a row moved by a fraction of a pixel: pixel x
    // mixes source columns x + column and the next (held within 0 to width - 1), the
    // next weighing fx / 256, of rows upper and lower, lower weighing fy / 256.
    // mixed: room for width + 2 pixels.
    void (*shift)(const quint32 *upper, const quint32 *lower, int width, int column, quint32 fx, quint32 fy,
                  quint32 *out, int left, int right, quint32 *mixed);
    // The first pass of an enlargement, across a row: count pixels, pixel i from source
    // pixels taps[i].first to taps[i].first + 3, as four 16-bit channels with 6 bits
    // of fraction (a cubic filter reaches below 0 and above 255).
    void (*across)(const quint32 *source, const Taps *taps, int count, qint16 *out);
    // The second pass, down: count pixels, each of the four rows of the first pass
    // weighted out of 1 << 14, rounded and held within 0 to 255.
    void (*down)(const qint16 *const rows[4], const qint16 weights[4], int count, quint32 *out);

    static const RowKernels &portable();
    // The vector ones where the processor has what they need, else the portable ones.
    static const RowKernels &fastest();
};
