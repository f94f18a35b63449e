// Packed device-independent bitmaps: BMP files read and written, turned into
// and made from QImage (the screen's own bitmaps), palettes made from their
// colour tables, stretched drawing and screen captures.
//
// The block is the packed bitmap byte for byte as BMP files carry it after
// their 14-byte file header: a 40-byte info header, the colour table (4 bytes
// an entry: blue, green, red, 0), then the pixel rows, each padded to 4 bytes,
// bottom-up unless the height is negative. An older 12-byte core header is
// widened to an info header at reading, so the block always starts with one.
//
// Reading trusts none of the file's bytes: the header size, the dimensions,
// the table and the pixel size are checked against the bytes left and a
// ceiling (32,767 pixels a side, 1 GiB a bitmap) before anything is
// allocated, so a damaged or short file answers false and a file cannot make
// the program allocate what it does not hold.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QVector>
#include <QtGui/qwindowdefs.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QIODevice;
class QPainter;
class QWidget;

// A palette is its colour table.
using XDibPalette = QVector<QRgb>;

// The block's memory: bytes are not set when the block grows (every routine
// fills what it allocates), and a large block is asked for in huge pages,
// so that reading a plan of 100 MB does not pay a fault for every 4 KB.
template <class T> struct XDibAllocator {
    using value_type = T;
    XDibAllocator() = default;
    template <class U> XDibAllocator(const XDibAllocator<U>&) {}
    T* allocate(std::size_t n);
    void deallocate(T* p, std::size_t n);
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const XDibAllocator&, const XDibAllocator&) { return true; }
    friend bool operator!=(const XDibAllocator&, const XDibAllocator&) { return false; }
};
using XDibBlock = std::vector<std::uint8_t, XDibAllocator<std::uint8_t>>;

struct XDib {
    // Made by DibCreatePalette; none until then.
    std::optional<XDibPalette> palette;
    // The packed bitmap; empty when the record holds none.
    XDibBlock block;
    // Set by a load asked to keep the header reachable (DibHeader).
    bool locked = false;
    // Screen captures hide the caller's window while they run.
    bool hideOwnWindow = false;
};

inline constexpr std::uint16_t kDibFileType = 0x4D42; // "BM"
inline constexpr int kDibFileHeaderSize = 14;
inline constexpr int kDibInfoHeaderSize = 40;
inline constexpr int kDibCoreHeaderSize = 12;
inline constexpr int kDibMaxSide = 32767;
inline constexpr std::uint64_t kDibMaxBytes = std::uint64_t(1) << 30;

// Compressions of the info header.
inline constexpr std::uint32_t kDibRgb = 0, kDibRle8 = 1, kDibRle4 = 2, kDibBitfields = 3;
// Colour usages: the table holds colours, or 16-bit indexes into a palette.
inline constexpr unsigned kDibRgbColors = 0, kDibPalColors = 1;

// Raster operations. The source copy is the usual one; the others are drawn
// with the QPainter composition or raster mode of the same logic, and those
// without one (operations that combine a pattern with the source) as a copy.
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020, kSrcPaint = 0x00EE0086, kSrcAnd = 0x008800C6,
                               kSrcInvert = 0x00660046, kSrcErase = 0x00440328, kNotSrcCopy = 0x00330008,
                               kNotSrcErase = 0x001100A6, kMergePaint = 0x00BB0226, kPatCopy = 0x00F00021,
                               kDstInvert = 0x00550009, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;

// The record's header, or null when the block is empty or was not kept locked.
const std::uint8_t* DibHeader(const XDib& dib);

// Queries on a packed bitmap (an info or a core header at its start).
int DibWidth(const std::uint8_t* header);
int DibHeight(const std::uint8_t* header);
int DibBitCount(const std::uint8_t* header);
// Colour-table entries: colours-used when set, else 2 to the bits per pixel
// for 8 bits or fewer, else 0.
int DibNumColors(const std::uint8_t* header);
// The pixel bytes as the header says, computed when it says 0.
std::uint32_t DibImageSize(const std::uint8_t* header);
const std::uint8_t* DibBits(const std::uint8_t* header);
std::uint8_t* DibBits(std::uint8_t* header);
// 4 x the entries of the record's header (0 when empty).
int DibPaletteSize(const XDib& dib);
// Bytes of one pixel row, padded to 4.
std::uint32_t DibRowBytes(int width, int bitCount);

// Fills a 40-byte info header; the bits per pixel made 1, 4, 8 or 24.
int DibInitHeader(std::uint8_t* header, int width, int height, int bitCount);

// From a path (53295 when it cannot be opened) or an open device, read from
// its position and left open.
bool DibLoadFile(XDib& dib, const std::string& path, bool keepLocked = false);
bool DibLoadFile(XDib& dib, QIODevice& file, bool keepLocked = false);
// The headers and the colour table into a new block; the device is left at
// the pixels.
bool DibReadFile(XDib& dib, QIODevice& file);
// The file header, then the packed bitmap; a path is written through a
// temporary file renamed over it (53296 when that fails).
bool DibSaveFile(const XDib& dib, const std::string& path);
bool DibSaveFile(const XDib& dib, QIODevice& file);
// The BMP file's bytes.
std::vector<std::uint8_t> DibFileBytes(const XDib& dib);

// A new block of that header (the bits per pixel as passed), the standard
// colour table and pixels of colour 0.
bool DibCreate(XDib& dib, int bitCount, int width, int height);
// From a screen bitmap: 1, 4, 8 or 24 bits after its depth (54354 without
// one, 54355 when it holds no pixels, 54356 without memory).
bool DibFromBitmap(XDib& dib, const QImage* bitmap, const XDibPalette* palette = nullptr);
// The same at a chosen depth (0: the bitmap's) and palette (none: the
// standard colours). Only uncompressed bitmaps are made.
bool DibFromBitmapPalette(XDib& dib, const QImage& bitmap, std::uint32_t compression, int bitCount,
                          const XDibPalette* palette, unsigned usage);
// A screen bitmap with the record's palette (made first when missing).
QImage DibToBitmap(XDib& dib, unsigned usage = kDibRgbColors);
QImage DibToBitmapPal(const XDib& dib, const XDibPalette* palette, unsigned usage = kDibRgbColors);

bool DibCreatePalette(XDib& dib);
// The palette of a block's colour table; false when it has none (24 bits).
bool DibMakePalette(const XDibBlock& block, XDibPalette& palette);
// The colour table from the palette (none: the standard colours), or the
// indexes 0, 1, 2 ... for palette-relative usage.
bool DibSetColorTable(XDibBlock& block, const XDibPalette* palette, unsigned usage);

// Draws the bitmap stretched: source sizes -1, -1 mean the whole bitmap,
// negative destination sizes are zoom factors of the source size. Without a
// block the destination is filled by the operation alone. True when lines
// were drawn.
bool DibPaint(const XDib& dib, QPainter& painter, int x, int y, int width, int height,
              const XDibPalette* palette, int srcX, int srcY, int srcWidth, int srcHeight,
              std::uint32_t rop = kSrcCopy, unsigned usage = kDibRgbColors);
// The lines drawn.
int DibDraw(const XDib& dib, QPainter& painter, int x, int y, int width, int height, int srcX, int srcY,
            int srcWidth, int srcHeight, std::uint32_t rop = kSrcCopy);
void DibFree(XDib& dib);

// Captures read the X11 screen; where Qt cannot read it (a Wayland session)
// they answer false and log why.
QImage CopyScreenToBitmap(QRect rect);
bool DibCaptureRect(XDib& dib, QRect rect);
// 1: the whole window, 2: its client area.
bool DibFromWindow(XDib& dib, QWidget* window, int mode);
bool DibCaptureScreen(XDib& dib, QWidget* own);
// Another program's window by its id; one of ours is taken from its own
// pixels. The desktop (root) window cannot be captured: 54353.
bool DibCaptureWindow(XDib& dib, QWidget* own, WId window, bool clientOnly);
bool DibToggleHide(XDib& dib);
