#include "runtime/gifscaling.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace runtime {

namespace {

// The first picture of a GIF file as colour indices, a byte a pixel.
struct GifFrame
{
    int width = 0;
    int height = 0;
    int colourCount = 0;
    int transparent = -1;
    std::array<QRgb, 256> colours{};
    std::vector<uchar> indices;
};

bool decodeLzw(const std::vector<uchar> &data, int minimumCodeSize, std::vector<uchar> &out)
{
    constexpr int maximumCodeSize = 12;
    constexpr int tableSize = 1 << maximumCodeSize;
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    std::vector<quint16> prefix(tableSize), length(tableSize);
    std::vector<uchar> last(tableSize), first(tableSize);
    for (int code = 0; code < clearCode; ++code) {
        last[code] = first[code] = uchar(code);
        length[code] = 1;
    }

    int codeSize = minimumCodeSize + 1;
    int next = clearCode + 2;
    int previous = -1;
    quint32 bits = 0;
    int bitCount = 0;
    size_t in = 0;
    size_t written = 0;
    const size_t wanted = out.size();
    while (written < wanted) {
        while (bitCount < codeSize) {
            if (in == data.size())
                return false;
            bits |= quint32(data[in++]) << bitCount;
            bitCount += 8;
        }
        const int code = int(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;

        if (code == clearCode) {
            codeSize = minimumCodeSize + 1;
            next = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == endCode)
            return false;
        if (previous < 0) {
            if (code > clearCode)
                return false;
            out[written++] = uchar(code);
            previous = code;
            continue;
        }
        if (code > next)
            return false;
        if (next < tableSize) {
            prefix[next] = quint16(previous);
            last[next] = code < next ? first[code] : first[previous];
            first[next] = first[previous];
            length[next] = quint16(length[previous] + 1);
            ++next;
            if (next == (1 << codeSize) && codeSize < maximumCodeSize)
                ++codeSize;
        }
        // A string that runs past the last pixel is cut, as Qt's decoder does.
        int entry = code;
        for (int i = length[code] - 1; i >= 0; --i) {
            if (written + size_t(i) < wanted)
                out[written + size_t(i)] = last[entry];
            entry = prefix[entry];
        }
        written = std::min(wanted, written + length[code]);
        previous = code;
    }
    return true;
}

// Reads a GIF whose first picture fills its whole screen, row after row; nothing for
// anything else, which Qt's decoder then reads.
std::optional<GifFrame> readGifFrame(const QByteArray &file)
{
    const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
    const qsizetype size = file.size();
    qsizetype at = 0;
    const auto left = [&] { return size - at; };
    const auto word = [&](qsizetype offset) { return int(bytes[at + offset]) | int(bytes[at + offset + 1]) << 8; };
    const auto readColours = [&](int count, GifFrame &frame) {
        if (left() < 3 * count)
            return false;
        for (int i = 0; i < count; ++i, at += 3)
            frame.colours[size_t(i)] = qRgb(bytes[at], bytes[at + 1], bytes[at + 2]);
        frame.colourCount = count;
        return true;
    };
    // A run of sub-blocks up to its empty one, kept where asked for.
    const auto readSubBlocks = [&](std::vector<uchar> *into) {
        for (;;) {
            if (left() < 1)
                return false;
            const int blockSize = bytes[at++];
            if (blockSize == 0)
                return true;
            if (left() < blockSize)
                return false;
            if (into)
                into->insert(into->end(), bytes + at, bytes + at + blockSize);
            at += blockSize;
        }
    };

    if (size < 13 || (!file.startsWith("GIF87a") && !file.startsWith("GIF89a")))
        return {};
    GifFrame frame;
    at = 6;
    const int screenWidth = word(0);
    const int screenHeight = word(2);
    const uchar screenFlags = bytes[at + 4];
    at += 7;
    if ((screenFlags & 0x80) && !readColours(2 << (screenFlags & 7), frame))
        return {};

    for (;;) {
        if (left() < 1)
            return {};
        const uchar introducer = bytes[at++];
        if (introducer == 0x21) {
            if (left() < 1)
                return {};
            const uchar label = bytes[at++];
            if (label == 0xf9 && left() >= 5 && bytes[at] == 4 && (bytes[at + 1] & 1))
                frame.transparent = bytes[at + 4];
            if (!readSubBlocks(nullptr))
                return {};
            continue;
        }
        if (introducer != 0x2c || left() < 9)
            return {};
        frame.width = word(4);
        frame.height = word(6);
        const uchar flags = bytes[at + 8];
        if (word(0) != 0 || word(2) != 0 || frame.width != screenWidth || frame.height != screenHeight
            || frame.width == 0 || frame.height == 0)
            return {};
        // A damaged size could ask for gigabytes; Qt's decoder refuses those too.
        if (qint64(frame.width) * frame.height > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
            return {};
        at += 9;
        if (flags & 0x40)
            return {};
        if ((flags & 0x80) && !readColours(2 << (flags & 7), frame))
            return {};
        if (frame.colourCount == 0 || left() < 1)
            return {};
        const int minimumCodeSize = bytes[at++];
        if (minimumCodeSize < 2 || minimumCodeSize > 8)
            return {};
        std::vector<uchar> data;
        if (!readSubBlocks(&data))
            return {};
        frame.indices.resize(size_t(frame.width) * size_t(frame.height));
        if (!decodeLzw(data, minimumCodeSize, frame.indices))
            return {};
        return frame;
    }
}

// Averages the pixels of the frame over each pixel of the smaller picture, as smooth
// scaling does, a row at a time.
QImage scaleDown(const GifFrame &frame, QSize target)
{
    const int width = frame.width;
    const int height = frame.height;
    const int targetWidth = target.width();
    const int targetHeight = target.height();
    QImage result(target, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};

    // As Qt's decoder shows them: a picture with a transparent colour shows an index
    // past the colour table as transparent, one without as white.
    std::vector<std::array<float, 4>> colours(256);
    for (int i = 0; i < 256; ++i) {
        QRgb colour = frame.transparent >= 0 ? 0 : 0xffffffff;
        if (i < frame.colourCount && i != frame.transparent)
            colour = frame.colours[size_t(i)];
        colours[size_t(i)] = {float(qAlpha(colour)), float(qRed(colour)), float(qGreen(colour)), float(qBlue(colour))};
    }

    // A source pixel falls into one target column, or is shared between two.
    std::vector<int> column(static_cast<size_t>(width));
    std::vector<float> share(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        const qint64 start = qint64(x) * targetWidth;
        const int c = int(start / width);
        const qint64 boundary = qint64(c + 1) * width;
        column[size_t(x)] = c;
        share[size_t(x)] = start + targetWidth <= boundary ? 1.0f : float(boundary - start) / float(targetWidth);
    }

    const size_t rowFloats = size_t(targetWidth + 1) * 4;
    std::vector<float> line(rowFloats);
    std::vector<float> sums(2 * rowFloats);
    const float scale = float(targetWidth) / float(width) * float(targetHeight) / float(height);
    int nextRow = 0;
    for (int y = 0; y < height; ++y) {
        std::fill(line.begin(), line.end(), 0.0f);
        const uchar *indices = frame.indices.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const std::array<float, 4> &colour = colours[indices[x]];
            float *into = &line[size_t(column[size_t(x)]) * 4];
            const float part = share[size_t(x)];
            for (int k = 0; k < 4; ++k) {
                into[k] += colour[size_t(k)] * part;
                into[k + 4] += colour[size_t(k)] * (1.0f - part);
            }
        }

        const qint64 start = qint64(y) * targetHeight;
        const qint64 end = start + targetHeight;
        const int row = int(start / height);
        const qint64 boundary = qint64(row + 1) * height;
        const float part = end <= boundary ? 1.0f : float(boundary - start) / float(targetHeight);
        float *sum = &sums[size_t(row % 2) * rowFloats];
        float *nextSum = &sums[size_t((row + 1) % 2) * rowFloats];
        for (size_t i = 0; i < rowFloats; ++i) {
            sum[i] += line[i] * part;
            nextSum[i] += line[i] * (1.0f - part);
        }

        for (; nextRow < targetHeight && qint64(nextRow + 1) * height <= end; ++nextRow) {
            float *done = &sums[size_t(nextRow % 2) * rowFloats];
            auto *out = reinterpret_cast<QRgb *>(result.scanLine(nextRow));
            for (int x = 0; x < targetWidth; ++x) {
                const float *pixel = done + size_t(x) * 4;
                const auto channel = [&](int k, int most) {
                    return std::clamp(int(std::lround(pixel[k] * scale)), 0, most);
                };
                const int alpha = channel(0, 255);
                out[x] = qRgba(channel(1, alpha), channel(2, alpha), channel(3, alpha), alpha);
            }
            std::fill(done, done + rowFloats, 0.0f);
        }
    }
    return result;
}

} // namespace

// Qt's GIF decoder makes a 32-bit copy of the whole picture before anything can scale
// it: 10 MB for each of the panel's banners, more than the rest of the window needs
// all together. Kept as a byte a pixel and averaged straight down, it takes a quarter.
QImage readGifScaledDown(const QString &path, QSize target)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.peek(4).startsWith("GIF8"))
        return {};
    const std::optional<GifFrame> frame = readGifFrame(file.readAll());
    if (!frame || target.width() > frame->width || target.height() > frame->height)
        return {};
    return scaleDown(*frame, target);
}

} // namespace runtime
