#include "runtime/gifscaling.h"

#include <QFile>
#include <QImageReader>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace runtime {

namespace {

// What the scaler needs of a GIF's first picture besides its pixels.
struct GifFrame
{
    int width = 0;
    int height = 0;
    int colourCount = 0;
    int transparent = -1;
    std::array<QRgb, 256> colours{};
};

int readFromDevice(GifFileType *gif, GifByteType *into, int length)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    return int(device->read(reinterpret_cast<char *>(into), length));
}

struct GifCloser
{
    void operator()(GifFileType *gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Averages the frame down to the smaller size as smooth scaling does, one decoded row
// at a time. Returns a null image if a row cannot be read.
template <typename ReadRow>
QImage scaleDown(const GifFrame &frame, QSize target, ReadRow readRow)
{
    const int width = frame.width;
    const int height = frame.height;
    const int targetWidth = target.width();
    const int targetHeight = target.height();
    QImage result(target, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};

    // Match Qt's decoder: an index past the colour table is transparent in a picture
    // that has a transparent colour, and white in one that has none.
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
    std::vector<uchar> indices(static_cast<size_t>(width));
    int nextRow = 0;
    for (int y = 0; y < height; ++y) {
        if (!readRow(indices.data()))
            return {};
        std::fill(line.begin(), line.end(), 0.0f);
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

// Reads the header of the file's first picture. Fails unless the picture covers the
// whole GIF screen and is stored row after row, not interlaced: the scaler takes the
// rows in order and has nothing to draw them onto.
bool readFrameHeader(GifFileType *gif, GifFrame &frame)
{
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            return false;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return false;
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE && block
                && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                frame.transparent = control.TransparentColor;
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return false;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR)
            return false;
        const GifImageDesc &image = gif->Image;
        if (image.Left != 0 || image.Top != 0 || image.Width != gif->SWidth || image.Height != gif->SHeight
            || image.Width <= 0 || image.Height <= 0 || image.Interlace)
            return false;
        // A damaged size could ask for gigabytes; Qt's decoder refuses those too.
        if (qint64(image.Width) * image.Height > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
            return false;
        const ColorMapObject *map = image.ColorMap ? image.ColorMap : gif->SColorMap;
        if (!map || map->ColorCount <= 0 || map->ColorCount > 256)
            return false;
        frame.width = image.Width;
        frame.height = image.Height;
        frame.colourCount = map->ColorCount;
        for (int i = 0; i < map->ColorCount; ++i)
            frame.colours[size_t(i)] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
        return true;
    }
}

} // namespace

// Qt's GIF decoder makes a 32-bit copy of the whole picture before anything can scale
// it: 10 MB for each of the panel's banners, more than the rest of the window needs
// all together. Reading one row at a time and averaging it straight into the smaller
// picture means a banner is never held at full size.
QImage readGifScaledDown(const QString &path, QSize target)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.peek(4).startsWith("GIF8"))
        return {};
    int error = 0;
    const GifFile gif(DGifOpen(&file, readFromDevice, &error));
    if (!gif)
        return {};
    GifFrame frame;
    if (!readFrameHeader(gif.get(), frame) || target.width() > frame.width || target.height() > frame.height)
        return {};
    return scaleDown(frame, target, [&](uchar *row) { return DGifGetLine(gif.get(), row, frame.width) == GIF_OK; });
}

} // namespace runtime
