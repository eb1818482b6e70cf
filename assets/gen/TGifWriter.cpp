/*
 * Encodes one or more QImages as a GIF89a byte stream. Each frame is first flattened to opaque RGB
 * or the transparent key. TPalette then counts colours across all frames and builds one shared
 * table, keeping exact colours when they fit and using a median cut when they don't. Each frame's
 * palette indices pass through CompressLzw and TBitSink into length-prefixed sub-blocks. Write
 * lays out the header, the global colour table and an optional loop extension, then for each frame
 * an optional control extension and an image descriptor, and finally the trailer. TPalette must
 * see every frame before any IndexOf call, because it only knows the colours it counted.
 */
#include "TGifWriter.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

// A GIF colour table holds at most 256 entries; one of them is given up to the transparent slot
// when any pixel is transparent.
constexpr int MaxColours = 256;
// 12-bit LZW codes top out at 4095; the compressor starts over once its next free code reaches
// this.
constexpr int MaxCode = 4095;
// Key for transparent pixels. Flatten builds opaque pixels with qRgb, which sets alpha to 255, so
// they never equal this key.
constexpr QRgb Transparent = 0;

QRgb Flatten(QRgb Pixel)
{
    // Pixels below half alpha become transparent. The others are composited over white with
    // rounding: black at alpha 128 gives (0 + 255*127 + 127) / 255 = 127.
    const int alpha = qAlpha(Pixel);
    if (alpha < 128)
        return Transparent;
    const auto over = [alpha](int c) { return (c * alpha + 255 * (255 - alpha) + 127) / 255; };
    return qRgb(over(qRed(Pixel)), over(qGreen(Pixel)), over(qBlue(Pixel)));
}

std::vector<QRgb> FlattenFrame(const QImage& Image)
{
    // Converting first lets every scanline be read as non-premultiplied QRgb, whatever the source
    // format.
    const QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRgb> pixels;
    pixels.reserve(size_t(argb.width()) * size_t(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            pixels.push_back(Flatten(line[x]));
    }
    return pixels;
}

// Squared RGB distance; it is only ever compared, so no square root is needed.
int Distance(QRgb A, QRgb B)
{
    const int r = qRed(A) - qRed(B), g = qGreen(A) - qGreen(B), b = qBlue(A) - qBlue(B);
    return r * r + g * g + b * b;
}

// One distinct colour and the number of pixels carrying it across all frames.
struct TWeighted
{
    QRgb Colour;
    int Count;
};

using TBox = std::vector<TWeighted>;

// 0 selects red, 1 green, and any other value blue.
int Channel(QRgb Colour, int Which)
{
    return Which == 0 ? qRed(Colour) : Which == 1 ? qGreen(Colour) : qBlue(Colour);
}

// The channel with the widest spread in the box, and that spread.
std::pair<int, int> WidestChannel(const TBox& Box)
{
    // The spread starts at -1 so even a zero spread is recorded. The box must be non-empty,
    // because the minmax_element results are dereferenced.
    std::pair<int, int> widest{0, -1};
    for (int which = 0; which < 3; ++which) {
        const auto [low, high] = std::minmax_element(
            Box.begin(), Box.end(), [which](const TWeighted& A, const TWeighted& B) {
                return Channel(A.Colour, which) < Channel(B.Colour, which);
            });
        const int spread = Channel(high->Colour, which) - Channel(low->Colour, which);
        if (spread > widest.second)
            widest = {which, spread};
    }
    return widest;
}

// Splits the box at the pixel-weighted median of its widest channel.
std::pair<TBox, TBox> Split(TBox Box, int Which)
{
    // A stable sort keeps colours with equal channel values in map order, so the split comes out
    // the same on every run.
    std::stable_sort(Box.begin(), Box.end(), [Which](const TWeighted& A, const TWeighted& B) {
        return Channel(A.Colour, Which) < Channel(B.Colour, Which);
    });
    long long total = 0;
    for (const TWeighted& w : Box)
        total += w.Count;
    long long running = 0;
    // The cut stays between 1 and size-1, so both halves get a colour; callers only split boxes of
    // two or more. With counts 10,1,1 (total 12), cut 1 gives running 10 and 20 >= 12, so the
    // halves are [10] and [1,1].
    size_t cut = 1;
    for (; cut < Box.size() - 1; ++cut) {
        running += Box[cut - 1].Count;
        if (2 * running >= total)
            break;
    }
    return {TBox(Box.begin(), Box.begin() + long(cut)), TBox(Box.begin() + long(cut), Box.end())};
}

QRgb Average(const TBox& Box)
{
    long long r = 0, g = 0, b = 0, n = 0;
    for (const TWeighted& w : Box) {
        r += qRed(w.Colour) * w.Count;
        g += qGreen(w.Colour) * w.Count;
        b += qBlue(w.Colour) * w.Count;
        n += w.Count;
    }
    // Pixel-weighted mean, rounded to nearest by adding n/2. n is positive because no box is
    // empty.
    return qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
}

// Up to the limit every colour is kept exactly; beyond it a median cut finds the palette.
std::vector<QRgb> ChoosePalette(const std::map<QRgb, int>& Counts, int Limit)
{
    std::vector<QRgb> palette;
    // Exact path: the table lists the colours in ascending QRgb order, as the map keeps them.
    if (int(Counts.size()) <= Limit) {
        for (const auto& [colour, count] : Counts)
            palette.push_back(colour);
        return palette;
    }
    std::vector<TBox> boxes(1);
    for (const auto& [colour, count] : Counts)
        boxes.front().push_back({colour, count});
    // Each round splits the box whose widest channel spreads most among boxes of two or more
    // colours. The loop stops at Limit boxes, or when no box has any spread left.
    while (int(boxes.size()) < Limit) {
        size_t best = 0;
        std::pair<int, int> bestSpread{0, -1};
        for (size_t i = 0; i < boxes.size(); ++i) {
            const auto spread = boxes[i].size() > 1 ? WidestChannel(boxes[i]) : std::pair{0, -1};
            if (spread.second > bestSpread.second) {
                best = i;
                bestSpread = spread;
            }
        }
        if (bestSpread.second <= 0)
            break;
        auto [low, high] = Split(std::move(boxes[best]), bestSpread.first);
        // The lower half takes the split box's slot and the upper half is appended.
        boxes[best] = std::move(low);
        boxes.push_back(std::move(high));
    }
    for (const TBox& box : boxes)
        palette.push_back(Average(box));
    return palette;
}

// Built once from all frames. It maps each counted colour to a table index and places the
// transparent entry right after the colours.
class TPalette
{
public:
    explicit TPalette(const std::vector<std::vector<QRgb>>& Frames)
    {
        std::map<QRgb, int> counts;
        for (const auto& frame : Frames)
            for (QRgb pixel : frame) {
                if (pixel == Transparent)
                    FHasTransparent = true;
                else
                    ++counts[pixel];
            }
        // One slot is reserved for transparency, so colours plus the transparent entry never
        // exceed 256 and every index fits in a uint8_t.
        FColours = ChoosePalette(counts, MaxColours - (FHasTransparent ? 1 : 0));
        for (const auto& [colour, count] : counts)
            FIndex[colour] = Nearest(colour);
        FTransparentIndex = int(FColours.size());
        const int used = FTransparentIndex + (FHasTransparent ? 1 : 0);
        // The smallest width of at least 1 whose 2^bits covers the used entries: 5 colours plus
        // transparency make 6, so 3 bits give 8 entries.
        FBits = 1;
        while ((1 << FBits) < used)
            ++FBits;
    }

    int Bits() const { return FBits; }
    bool HasTransparent() const { return FHasTransparent; }
    int TransparentIndex() const { return FTransparentIndex; }

    uint8_t IndexOf(QRgb Pixel) const
    {
        // at() throws for a colour the constructor never counted, so pixels must come from the
        // frames the palette was built from.
        return uint8_t(Pixel == Transparent ? FTransparentIndex : FIndex.at(Pixel));
    }

    QByteArray Table() const
    {
        // The table is padded with zero bytes to the full 2^bits entries that the header's size
        // field declares; the transparent and unused entries stay black.
        QByteArray table(3 * (1 << FBits), '\0');
        for (size_t i = 0; i < FColours.size(); ++i) {
            table[int(3 * i)] = char(qRed(FColours[i]));
            table[int(3 * i + 1)] = char(qGreen(FColours[i]));
            table[int(3 * i + 2)] = char(qBlue(FColours[i]));
        }
        return table;
    }

private:
    int Nearest(QRgb Colour) const
    {
        // The strict < keeps the earliest entry when distances tie.
        int best = 0;
        for (size_t i = 1; i < FColours.size(); ++i)
            if (Distance(Colour, FColours[i]) < Distance(Colour, FColours[best]))
                best = int(i);
        return best;
    }

    std::vector<QRgb> FColours;
    std::unordered_map<QRgb, int> FIndex;
    bool FHasTransparent = false;
    int FTransparentIndex = 0;
    int FBits = 1;
};

// Packs codes least significant bit first, the order GIF uses. Fewer than 8 bits stay pending
// between calls, so at most 19 bits ever sit in FBuffer.
class TBitSink
{
public:
    void Put(int Code, int Width)
    {
        FBuffer |= uint32_t(Code) << FCount;
        FCount += Width;
        while (FCount >= 8) {
            FBytes.append(char(FBuffer & 0xFF));
            FBuffer >>= 8;
            FCount -= 8;
        }
    }

    QByteArray Finish()
    {
        // A partial last byte is written with its high bits zero.
        if (FCount > 0)
            FBytes.append(char(FBuffer & 0xFF));
        FBuffer = 0;
        FCount = 0;
        return FBytes;
    }

private:
    QByteArray FBytes;
    uint32_t FBuffer = 0;
    int FCount = 0;
};

// Variable-width LZW as GIF decoders expect it: the code width grows when the next free code
// no longer fits, and the table starts over before code 4095 would be handed out.
QByteArray CompressLzw(const std::vector<uint8_t>& Indices, int MinCodeSize)
{
    // With MinCodeSize 2, the clear code is 4, the end code 5, the first free code 6, and codes
    // start 3 bits wide.
    const int clear = 1 << MinCodeSize;
    const int end = clear + 1;
    int next = end + 1;
    int width = MinCodeSize + 1;
    std::unordered_map<uint32_t, int> table;
    TBitSink sink;
    // Each code is written at the current width. The width then grows once the next free code no
    // longer fits, capped at 12 bits.
    const auto emit = [&](int Code) {
        sink.Put(Code, width);
        if (next >= (1 << width) && width < 12)
            ++width;
    };

    emit(clear);
    // Indices must not be empty; Write only passes frames of non-null images, which have at least
    // one pixel.
    int prefix = Indices.front();
    for (size_t i = 1; i < Indices.size(); ++i) {
        // The prefix code (at most 12 bits) sits above the 8-bit index, so each (prefix, index)
        // pair gets its own key.
        const uint32_t key = (uint32_t(prefix) << 8) | Indices[i];
        const auto found = table.find(key);
        // This string is already known: extend the prefix and read on.
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        // Once the table is full, a clear code is sent and all state resets; the current pair gets
        // no code.
        if (next >= MaxCode) {
            emit(clear);
            table.clear();
            next = end + 1;
            width = MinCodeSize + 1;
        } else {
            table.emplace(key, next++);
        }
        // The new string starts with the index that could not extend the old one.
        prefix = Indices[i];
    }
    // Flushes the final prefix, then the end code.
    emit(prefix);
    emit(end);
    return sink.Finish();
}

void PutWord(QByteArray& Out, int Value)
{
    Out.append(char(Value & 0xFF));
    Out.append(char((Value >> 8) & 0xFF));
}

// Splits the data into blocks of at most 255 bytes, each preceded by its length, and ends with a
// zero-length block: 600 bytes become 255, 255 and 90, then 0.
void PutSubBlocks(QByteArray& Out, const QByteArray& Data)
{
    for (qsizetype at = 0; at < Data.size(); at += 255) {
        const qsizetype length = std::min<qsizetype>(255, Data.size() - at);
        Out.append(char(length));
        Out.append(Data.mid(at, length));
    }
    Out.append('\0');
}

void PutLoopForever(QByteArray& Out)
{
    // Application extension whose loop count of 0 makes viewers repeat the animation endlessly.
    Out.append("\x21\xFF\x0B", 3);
    Out.append("NETSCAPE2.0");
    Out.append("\x03\x01", 2);
    PutWord(Out, 0);
    Out.append('\0');
}

void PutFrameControl(QByteArray& Out, const TPalette& Palette, bool Animated, int DelayMs)
{
    // Disposal method 2 sits in bits 2 to 4. It clears each frame back to the background, so the
    // previous frame doesn't show through the next one's transparent pixels.
    const int disposeToBackground = Animated ? 2 << 2 : 0;
    Out.append("\x21\xF9\x04", 3);
    Out.append(char(disposeToBackground | (Palette.HasTransparent() ? 1 : 0)));
    // The delay is in hundredths of a second, rounded: 100 ms gives (100 + 5) / 10 = 10.
    PutWord(Out, (DelayMs + 5) / 10);
    Out.append(char(Palette.HasTransparent() ? Palette.TransparentIndex() : 0));
    Out.append('\0');
}

QByteArray Write(const QList<QImage>& Frames, int DelayMs)
{
    if (Frames.isEmpty() || Frames.front().isNull())
        throw std::invalid_argument("a GIF needs at least one non-empty picture");
    const QSize size = Frames.front().size();
    std::vector<std::vector<QRgb>> flat;
    for (const QImage& frame : Frames) {
        if (frame.size() != size)
            throw std::invalid_argument("all frames of a GIF must have the same size");
        flat.push_back(FlattenFrame(frame));
    }
    // The palette is built over every frame before any frame is written, so all frames share the
    // one global table.
    const TPalette palette(flat);
    const bool animated = Frames.size() > 1;

    QByteArray out("GIF89a");
    PutWord(out, size.width());
    PutWord(out, size.height());
    // Global table present, colour resolution bits all set, and table size given as Bits - 1.
    out.append(char(0x80 | 0x70 | (palette.Bits() - 1)));
    out.append(char(palette.HasTransparent() ? palette.TransparentIndex() : 0));
    // A pixel aspect ratio of 0 means none is given.
    out.append('\0');
    out.append(palette.Table());
    if (animated)
        PutLoopForever(out);
    // GIF's minimum code size is never below 2, even for a 1-bit palette.
    const int minCodeSize = std::max(2, palette.Bits());
    for (const auto& pixels : flat) {
        // A single frame without transparency needs no control extension.
        if (animated || palette.HasTransparent())
            PutFrameControl(out, palette, animated, DelayMs);
        // Image descriptor: the frame covers the whole canvas at 0,0, and its flags byte of 0
        // means no local table and no interlacing.
        out.append(',');
        PutWord(out, 0);
        PutWord(out, 0);
        PutWord(out, size.width());
        PutWord(out, size.height());
        out.append('\0');
        std::vector<uint8_t> indices;
        indices.reserve(pixels.size());
        for (QRgb pixel : pixels)
            indices.push_back(palette.IndexOf(pixel));
        out.append(char(minCodeSize));
        PutSubBlocks(out, CompressLzw(indices, minCodeSize));
    }
    // Trailer byte closing the stream.
    out.append(';');
    return out;
}

} // namespace

QByteArray TGifWriter::Encode(const QImage& Image)
{
    return Write({Image}, 0);
}

QByteArray TGifWriter::EncodeAnimation(const QList<QImage>& Frames, int DelayMs)
{
    return Write(Frames, DelayMs);
}
