#include "platform/RowKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define CORVELIN_AVX2 1
#endif

namespace {

// count bytes of x and y weighted a and b out of 256, into out. In 16 bits, where
// 255 * 256 + 128 still fits.
inline void mix(const uchar *x, quint16 a, const uchar *y, quint16 b, uchar *out, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        quint16 sum = 128;
        sum += quint16(x[i] * a);
        sum += quint16(y[i] * b);
        out[i] = uchar(sum >> 8);
    }
}

// One row mixed down into mixed, with a pixel repeated at each end, then across.
void shiftPortable(const quint32 *upper, const quint32 *lower, int width, int column, quint32 fx, quint32 fy,
                   quint32 *out, int left, int right, quint32 *mixed)
{
    if (left >= right)
        return;
    const int first = std::clamp(left + column, 0, width - 1), last = std::clamp(right + column, 0, width - 1);
    mix(reinterpret_cast<const uchar *>(upper + first), quint16(256 - fy),
        reinterpret_cast<const uchar *>(lower + first), quint16(fy),
        reinterpret_cast<uchar *>(mixed + 1 + first), 4 * qsizetype(last - first + 1));
    mixed[0] = mixed[1];
    mixed[width + 1] = mixed[width];
    const quint32 *from = mixed + 1 + column;
    mix(reinterpret_cast<const uchar *>(from + left), quint16(256 - fx),
        reinterpret_cast<const uchar *>(from + left + 1), quint16(fx),
        reinterpret_cast<uchar *>(out + left), 4 * qsizetype(right - left));
}

constexpr int acrossShift = 8;
constexpr int downShift = 20;

// Byte by byte, each byte of a pixel a channel of its own whatever the byte order: loops
// of fixed length over bytes that the compiler turns into vector instructions of its
// own where it can.
void acrossPortable(const quint32 *source, const RowKernels::Taps *taps, int count, qint16 *out)
{
    for (int i = 0; i < count; ++i, out += 4) {
        const auto *bytes = reinterpret_cast<const uchar *>(source + taps[i].first);
        const qint16 *weights = taps[i].weights;
        for (int channel = 0; channel < 4; ++channel) {
            const qint32 sum = (1 << (acrossShift - 1)) + weights[0] * bytes[channel] + weights[1] * bytes[4 + channel]
                               + weights[2] * bytes[8 + channel] + weights[3] * bytes[12 + channel];
            out[channel] = qint16(sum >> acrossShift);
        }
    }
}

void downPortable(const qint16 *const rows[4], const qint16 weights[4], int count, quint32 *out)
{
    const qint16 *const r0 = rows[0], *const r1 = rows[1], *const r2 = rows[2], *const r3 = rows[3];
    const qint32 w0 = weights[0], w1 = weights[1], w2 = weights[2], w3 = weights[3];
    auto *const bytes = reinterpret_cast<uchar *>(out);
    for (int i = 0; i < 4 * count; ++i) {
        const qint32 sum = (1 << (downShift - 1)) + w0 * r0[i] + w1 * r1[i] + w2 * r2[i] + w3 * r3[i];
        bytes[i] = uchar(std::clamp(sum >> downShift, 0, 255));
    }
}

#ifdef CORVELIN_AVX2

// Two weights as one 32-bit word, the first in its low half, for _mm256_madd_epi16.
inline qint32 pair(const qint16 *weights)
{
    qint32 both;
    std::memcpy(&both, weights, sizeof both);
    return both;
}

// Four pixels' bytes, each in a 16-bit lane.
__attribute__((target("avx2"))) inline __m256i widen(const quint32 *pixels)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels)));
}

// (a * (256 - f) + b * f + 128) >> 8 in each 16-bit lane, as mix() does it: that is
// a + (((b - a) * f + 128) >> 8), 256 a dividing out, and _mm256_mulhrs_epi16 gives
// (x * y + (1 << 14)) >> 15, which x = (b - a) << 7 makes the same.
__attribute__((target("avx2"))) inline __m256i mixLanes(__m256i a, __m256i b, __m256i f)
{
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), f));
}

// Four pixels from source column c on, rows upper and lower mixed.
__attribute__((target("avx2"))) inline __m256i mixedDown(const quint32 *upper, const quint32 *lower, int c, __m256i fy)
{
    return mixLanes(widen(upper + c), widen(lower + c), fy);
}

// Four pixels moved on by one: the last three of four, then the first of following.
__attribute__((target("avx2"))) inline __m256i nextPixels(__m256i four, __m256i following)
{
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(four, following, 0x21), four, 8);
}

// The pixels whose source columns all lie on the picture eight at a time, each source
// pixel mixed down once and kept in registers, with no row in between: a moved frame
// then costs little more than its copy. The few at the picture's edges, and the last
// fewer than eight, go through the portable loop.
__attribute__((target("avx2"))) void shiftAvx2(const quint32 *upper, const quint32 *lower, int width, int column,
                                               quint32 fx, quint32 fy, quint32 *out, int left, int right,
                                               quint32 *mixed)
{
    const int begin = std::clamp(-column, left, right);
    // Eight pixels from x on read source columns x + column to x + column + 11.
    const int stop = std::max(begin, std::min(right, width - 4 - column));
    const __m256i x16 = _mm256_set1_epi16(qint16(fx)), y16 = _mm256_set1_epi16(qint16(fy));
    int x = begin;
    if (x + 8 <= stop) {
        __m256i here = mixedDown(upper, lower, x + column, y16);
        for (; x + 8 <= stop; x += 8) {
            const __m256i middle = mixedDown(upper, lower, x + column + 4, y16);
            const __m256i after = mixedDown(upper, lower, x + column + 8, y16);
            const __m256i low = mixLanes(here, nextPixels(here, middle), x16);
            const __m256i high = mixLanes(middle, nextPixels(middle, after), x16);
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xd8);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x), packed);
            here = after;
        }
    }
    shiftPortable(upper, lower, width, column, fx, fy, out, left, begin, mixed);
    shiftPortable(upper, lower, width, column, fx, fy, out, x, right, mixed);
}

// Two frame pixels, one in each 128-bit lane: their four source pixels' channels
// paired (first with second, third with fourth) and multiplied by their weights.
__attribute__((target("avx2"))) inline __m256i acrossTwo(const quint32 *source, const RowKernels::Taps *taps)
{
    const __m256i pixels = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(source + taps[0].first))),
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + taps[1].first)), 1);
    const __m256i order = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15,
                                           0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i paired = _mm256_shuffle_epi8(pixels, order);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i first = _mm256_set_m128i(_mm_set1_epi32(pair(taps[1].weights)),
                                           _mm_set1_epi32(pair(taps[0].weights)));
    const __m256i second = _mm256_set_m128i(_mm_set1_epi32(pair(taps[1].weights + 2)),
                                            _mm_set1_epi32(pair(taps[0].weights + 2)));
    const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(paired, zero), first),
                                         _mm256_madd_epi16(_mm256_unpackhi_epi8(paired, zero), second));
    return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(1 << (acrossShift - 1))), acrossShift);
}

__attribute__((target("avx2"))) void acrossAvx2(const quint32 *source, const RowKernels::Taps *taps, int count,
                                                qint16 *out)
{
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // Lanes hold pixels 0 and 2, then 1 and 3: the permutation puts them in order.
        const __m256i packed = _mm256_packs_epi32(acrossTwo(source, taps + i), acrossTwo(source, taps + i + 2));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 4 * i), _mm256_permute4x64_epi64(packed, 0xd8));
    }
    acrossPortable(source, taps + i, count - i, out + 4 * i);
}

// Sixteen channels (four pixels) of the four rows from at, weighted, rounded and
// shifted, as 16-bit lanes in order.
__attribute__((target("avx2"))) inline __m256i downSixteen(const qint16 *const rows[4], int at, __m256i first,
                                                            __m256i second)
{
    const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[0] + at));
    const __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[1] + at));
    const __m256i r2 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[2] + at));
    const __m256i r3 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[3] + at));
    const __m256i round = _mm256_set1_epi32(1 << (downShift - 1));
    const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(r0, r1), first),
                                         _mm256_madd_epi16(_mm256_unpacklo_epi16(r2, r3), second));
    const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(r0, r1), first),
                                          _mm256_madd_epi16(_mm256_unpackhi_epi16(r2, r3), second));
    return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(low, round), downShift),
                              _mm256_srai_epi32(_mm256_add_epi32(high, round), downShift));
}

__attribute__((target("avx2"))) void downAvx2(const qint16 *const rows[4], const qint16 weights[4], int count,
                                              quint32 *out)
{
    const __m256i first = _mm256_set1_epi32(pair(weights)), second = _mm256_set1_epi32(pair(weights + 2));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i bytes = _mm256_packus_epi16(downSixteen(rows, 4 * i, first, second),
                                                  downSixteen(rows, 4 * i + 16, first, second));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), _mm256_permute4x64_epi64(bytes, 0xd8));
    }
    const qint16 *const rest[4] = {rows[0] + 4 * i, rows[1] + 4 * i, rows[2] + 4 * i, rows[3] + 4 * i};
    downPortable(rest, weights, count - i, out + i);
}

#endif

}

const RowKernels &RowKernels::portable()
{
    static const RowKernels kernels{shiftPortable, acrossPortable, downPortable};
    return kernels;
}

const RowKernels &RowKernels::fastest()
{
#ifdef CORVELIN_AVX2
    static const RowKernels avx2{shiftAvx2, acrossAvx2, downAvx2};
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (hasAvx2)
        return avx2;
#endif
    return portable();
}
