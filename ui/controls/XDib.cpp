/*
 * Keeps a picture as one packed memory block: a little-endian info header, a colour table and the
 * pixel rows, with later code finding its way by offsets computed from the header. Reading a file
 * checks the header and brings it to one form first, so the block's later users rely on its size
 * and colour-count fields instead of checking again. For drawing, the block becomes a QImage,
 * either viewed in place or unfolded, and is stretched onto a painter. Screen and window captures
 * take the opposite way, from a QImage into a new bottom-up block. Loading happens in two steps
 * that share the file position: the first leaves the device at the first pixel, the second reads
 * on from there.
 */
#include "ui/controls/XDib.h"

#include "platform/system/FileReplace.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopWidget>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

// Put together byte by byte, so it works at odd addresses and on hosts of either byte order;
// header fields and pixel data are both read this way.
std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
// Takes a 32-bit value and drops the upper half; PutLe32 relies on this to write its low word.
void PutLe16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

// Offsets in an info header.
constexpr int kWidth = 4, kHeight = 8, kPlanes = 12, kBitCount = 14, kCompression = 16, kSizeImage = 20,
              kClrUsed = 32, kClrImportant = 36;
// The largest header met in BMP files (the fifth version).
constexpr std::uint32_t kMaxHeaderSize = 124;

constexpr unsigned kStop = kMbOk | kMbIconError;

void ShowStop(unsigned id) {
    XMessageBoxId(kStop, id);
}
void ShowStop(unsigned id, const std::string& path) {
    XMessageBoxId(kStop, id, path.c_str());
}

// The first four bytes of a header are its own size, and that alone tells the two layouts apart.
// The short one has 16-bit unsigned sides, so its height can't be negative.
bool IsCore(const std::uint8_t* h) {
    return Le32(h) == std::uint32_t(kDibCoreHeaderSize);
}

// A stored count wins at every depth; 0 means a full table up to 8 bits and none above. So 4 bits
// with 0 gives 16 entries, 24 bits with 0 gives none. The ceiling keeps the conversion to int
// positive.
int EntriesFor(int bitCount, std::uint32_t clrUsed) {
    if (clrUsed != 0) return int(std::min<std::uint32_t>(clrUsed, 0xFFFF));
    return bitCount <= 8 ? 1 << bitCount : 0;
}

// The sixteen standard colours, the dark ones at level 128.
const QRgb kStandardColours[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

// Gives sixteen colours for every depth but 1, even when the table has 256 entries or none, so
// callers must limit their loops to the shorter of the two.
XDibPalette StandardPalette(int bitCount) {
    if (bitCount == 1) return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return XDibPalette(std::begin(kStandardColours), std::end(kStandardColours));
}

// Table entries lie in the order blue, green, red, zero; ColoursOf reads them back the same way.
void PutEntry(std::uint8_t* e, QRgb c) {
    e[0] = std::uint8_t(qBlue(c));
    e[1] = std::uint8_t(qGreen(c));
    e[2] = std::uint8_t(qRed(c));
    e[3] = 0;
}

// The colours the pixels stand for: the table as RGB, or its 16-bit indexes
// into the palette for palette-relative usage.
XDibPalette ColoursOf(const std::uint8_t* h, const XDibPalette* palette, unsigned usage) {
    const int n = DibNumColors(h);
    const std::uint8_t* table = h + Le32(h);
    XDibPalette colours;
    colours.reserve(n);
    for (int i = 0; i < n; ++i) {
        // With palette-relative usage an entry is a 2-byte index, not a 4-byte colour. A missing
        // palette or an index past its end gives black.
        if (usage == kDibPalColors) {
            const int index = Le16(table + 2 * i);
            colours.push_back(palette && index < palette->size() ? (*palette)[index] : qRgb(0, 0, 0));
        } else {
            const std::uint8_t* e = table + 4 * i;
            colours.push_back(qRgb(e[2], e[1], e[0]));
        }
    }
    return colours;
}

// A table for every pixel value: those beyond the bitmap's table draw black
// rather than reading past it.
XDibPalette FullTable(const XDibPalette& colours, int bits) {
    XDibPalette table = colours;
    // Cuts as well as extends: 256 stored entries for 4-bit pixels become 16. New elements start
    // as 0, which is a fully transparent colour, so the loop below sets them to opaque black.
    table.resize(1 << bits);
    for (int i = colours.size(); i < table.size(); ++i)
        table[i] = qRgb(0, 0, 0);
    return table;
}

// Run-length pixels (8 or 4 bits, rows bottom-up) as an indexed image, top
// down. Every count is held to the row, the bitmap and the bytes there are:
// a damaged stream leaves the rest of the picture in colour 0.
QImage DecodeRle(const std::uint8_t* h, const XDibPalette& colours, QRect source) {
    const int width = DibWidth(h), rows = DibHeight(h);
    const bool four = Le32(h + kCompression) == kDibRle4;
    // Only the pixels of the source rectangle are kept.
    QImage image(source.size(), QImage::Format_Indexed8);
    if (image.isNull()) return {};
    // Pixels that the stream skips or never reaches keep this value.
    image.fill(0);
    const std::uint8_t* p = DibBits(h);
    // The end comes from the header's size field, which therefore has to equal the pixel bytes
    // really in the block; DibReadFile checks it against the file's length.
    const std::uint8_t* end = p + Le32(h + kSizeImage);
    int x = 0, y = 0;
    // Here y counts rows from the bottom as the stream does: with 10 rows, y 0 is picture row 9.
    // The column advances even when the pixel lies outside the wanted rectangle, otherwise the
    // following pixels would land in the wrong place.
    auto put = [&](int value) {
        const int row = rows - 1 - y;
        if (x < width && y < rows && source.contains(x, row))
            image.scanLine(row - source.y())[x - source.x()] = std::uint8_t(value);
        ++x;
    };
    while (end - p >= 2 && y < rows) {
        const int count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            // With 4 bits the two halves of the value alternate, high half first: count 3 and
            // value 0x5A give 5, 10, 5. What exceeds the row is dropped and does not wrap into the
            // next one.
            for (int i = 0; i < count && x < width; ++i)
                put(four ? (i & 1 ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            // The pair 0, 0 ends the row. A row that was left early keeps colour 0 in its
            // remaining pixels.
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // A jump: two more bytes give the columns to the right and the rows up. The column is
            // held to the width here, the row by the loop condition.
            if (end - p < 2) break;
            x = std::min(x + p[0], width);
            y += p[1];
            p += 2;
        } else {
            // An absolute run, padded to a 16-bit boundary.
            const std::ptrdiff_t bytes = four ? (value + 1) / 2 : value;
            // Five 4-bit pixels take 3 bytes and are padded to 4; three 8-bit pixels also take 4.
            // The whole padded length is skipped below even if the row filled up early, so that
            // the next pair is read from its proper place.
            const std::ptrdiff_t padded = bytes + (bytes & 1);
            if (end - p < padded) break;
            for (int i = 0; i < value && x < width; ++i)
                put(four ? (i & 1 ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
            p += padded;
        }
    }
    // Asks for 256 entries even for 4-bit runs, because the image stores a full byte per pixel.
    image.setColorTable(FullTable(colours, 8));
    return image;
}

// The pixels of the source rectangle (top-down, in the image's coordinates)
// as an image; only those rows are copied or unfolded.
QImage SourceImage(const std::uint8_t* h, const XDibPalette& colours, QRect source) {
    const int width = DibWidth(h), height = DibHeight(h), bits = DibBitCount(h);
    // The height's sign only tells the row order, so the bounds use its absolute value.
    source &= QRect(0, 0, width, std::abs(height));
    if (source.isEmpty()) return {};
    if (Le32(h + kCompression) != kDibRgb) return DecodeRle(h, colours, source);
    QImage::Format format;
    switch (bits) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 8:
        format = QImage::Format_Indexed8;
        break;
    case 4:
        // Qt has no format with 4 bits per pixel, so each one is unfolded to a byte of its own
        // below.
        format = QImage::Format_Indexed8;
        break;
    case 16:
        format = QImage::Format_RGB555;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        return {};
    }
    // One-bit rows are copied as whole bytes, so the copy starts at the byte that holds the first
    // wanted pixel. For x 13 and width 5, x0 is 8 and w is 10; the 5 leading pixels are cut off at
    // the end.
    const int x0 = bits == 1 ? source.x() & ~7 : source.x();
    const int w = bits == 1 ? source.right() + 1 - x0 : source.width();
    QImage image(w, source.height(), format);
    if (image.isNull()) return {};
    const std::uint32_t stride = DibRowBytes(width, bits);
    const std::uint8_t* bitsStart = DibBits(h);
    const bool bottomUp = height > 0;
    const int rows = std::abs(height);
    for (int y = 0; y < source.height(); ++y) {
        const int row = source.y() + y;
        // Bottom-up storage puts the top picture row last: with 100 rows, row 0 is stored row 99.
        // The offset is computed in size_t because it can be large.
        const std::uint8_t* line = bitsStart + std::size_t(bottomUp ? rows - 1 - row : row) * stride;
        std::uint8_t* out = image.scanLine(y);
        switch (bits) {
        case 1:
            std::memcpy(out, line + x0 / 8, std::size_t(w + 7) / 8);
            break;
        case 4:
            for (int x = 0; x < w; ++x) {
                const int sx = x0 + x;
                // The even column sits in the high half of the byte. The absolute column sx
                // decides, not x, since the rectangle may start at an odd column.
                out[x] = (sx & 1) ? line[sx / 2] & 0x0F : line[sx / 2] >> 4;
            }
            break;
        case 8:
            std::memcpy(out, line + x0, std::size_t(w));
            break;
        case 16:
            std::memcpy(out, line + 2 * x0, std::size_t(w) * 2);
            break;
        case 24:
            std::memcpy(out, line + 3 * x0, std::size_t(w) * 3);
            break;
        case 32:
            // The fourth byte of a 32-bit pixel is unused.
            for (int x = 0; x < w; ++x)
                reinterpret_cast<QRgb*>(out)[x] = 0xFF000000u | Le32(line + 4 * (x0 + x));
            break;
        }
    }
    if (bits <= 8) image.setColorTable(FullTable(colours, bits));
    if (x0 != source.x()) return image.copy(source.x() - x0, 0, source.width(), source.height());
    return image;
}

// Only copy operations with a counterpart in Qt are translated. For an unknown code Stretch leaves
// the painter's own mode as it is.
std::optional<QPainter::CompositionMode> ModeOf(std::uint32_t rop) {
    switch (rop) {
    case kSrcCopy:
        return QPainter::CompositionMode_Source;
    case kSrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case kSrcAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case kSrcInvert:
        return QPainter::RasterOp_SourceXorDestination;
    case kSrcErase:
        return QPainter::RasterOp_SourceAndNotDestination;
    case kNotSrcCopy:
        return QPainter::RasterOp_NotSource;
    case kNotSrcErase:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case kMergePaint:
        return QPainter::RasterOp_NotSourceOrDestination;
    default:
        return std::nullopt;
    }
}

// A pattern operation over the rectangle: the painter's brush is the pattern.
void FillWithRop(QPainter& painter, QRect r, std::uint32_t rop) {
    painter.save();
    switch (rop) {
    case kBlackness:
        painter.fillRect(r, Qt::black);
        break;
    case kWhiteness:
        painter.fillRect(r, Qt::white);
        break;
    case kDstInvert:
        // This mode ignores the fill colour and inverts what is already there; the black is only a
        // placeholder.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(r, Qt::black);
        break;
    case kPatCopy:
        painter.fillRect(r, painter.brush());
        break;
    // Operations that would need a source picture draw nothing here.
    default:
        break;
    }
    painter.restore();
}

// Growing keeps the bytes already in the block, which DibLoadFile needs for the header and table.
// On failure those are lost too: the block comes back empty with its memory released.
bool Allocate(XDibBlock& block, std::size_t size) {
    try {
        block.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        block.clear();
        block.shrink_to_fit();
        return false;
    }
}

bool ReadExactly(QIODevice& file, std::uint8_t* out, qint64 size) {
    return file.read(reinterpret_cast<char*>(out), size) == size;
}

// Blocks from 4 MiB up get a memory mapping of their own. Allocation and release must both test
// against this same limit, since each kind of memory has its own way of being returned.
constexpr std::size_t kHugeBlock = std::size_t(4) << 20;

} // namespace

// Large blocks are mapped directly, with a hint to use huge pages. The hint's result is ignored
// because the mapping works without it; a failed mapping throws bad_alloc, which Allocate turns
// into false.
template <class T> T* XDibAllocator<T>::allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHugeBlock) return std::allocator<T>().allocate(n);
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<T*>(p);
}

// Nothing marks how a block was obtained: the element count alone decides. It must therefore be
// the count given to allocate, which the standard containers guarantee.
template <class T> void XDibAllocator<T>::deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kHugeBlock)
        std::allocator<T>().deallocate(p, n);
    else
        ::munmap(p, n * sizeof(T));
}

// The allocator's bodies are in this source file, so the byte version is instantiated here for
// code elsewhere to link with.
template struct XDibAllocator<std::uint8_t>;

// Gives null for a block that is loaded but not locked. The drawing, saving and conversion
// functions below use the block directly and don't look at the lock.
const std::uint8_t* DibHeader(const XDib& dib) {
    return dib.locked && !dib.block.empty() ? dib.block.data() : nullptr;
}

int DibWidth(const std::uint8_t* h) {
    return IsCore(h) ? Le16(h + 4) : int(Le32(h + kWidth));
}
// In an info header a negative height means that the rows are stored top-down, so callers needing
// a row count must take the absolute value.
int DibHeight(const std::uint8_t* h) {
    return IsCore(h) ? Le16(h + 6) : int(Le32(h + kHeight));
}
int DibBitCount(const std::uint8_t* h) {
    return IsCore(h) ? Le16(h + 10) : Le16(h + kBitCount);
}

// The short header has no field for used colours, so its table is taken as full for its depth.
int DibNumColors(const std::uint8_t* h) {
    return EntriesFor(DibBitCount(h), IsCore(h) ? 0 : Le32(h + kClrUsed));
}

// Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32 *
// 4 gives 32 bytes. The 64-bit product keeps wide rows from overflowing; the width must not be
// negative.
std::uint32_t DibRowBytes(int width, int bitCount) {
    return std::uint32_t((std::uint64_t(bitCount) * std::uint64_t(width) + 31) / 32 * 4);
}

// The stored size has priority because that of a run-length picture can't be derived from its
// sides.
std::uint32_t DibImageSize(const std::uint8_t* h) {
    const std::uint32_t given = IsCore(h) ? 0 : Le32(h + kSizeImage);
    if (given != 0) return given;
    return DibRowBytes(DibWidth(h), DibBitCount(h)) * std::uint32_t(std::abs(DibHeight(h)));
}

// Counts 4 bytes per entry even when the table holds 2-byte palette indexes, so changing a table's
// usage does not move the pixels. The 256 entries DibReadFile allows make 1024 bytes, well within
// the 16 bits kept here.
const std::uint8_t* DibBits(const std::uint8_t* h) {
    return h + Le32(h) + std::uint16_t(4 * DibNumColors(h));
}
std::uint8_t* DibBits(std::uint8_t* h) {
    return const_cast<std::uint8_t*>(DibBits(static_cast<const std::uint8_t*>(h)));
}

// The size in bytes, not in entries: a full 4-bit table gives 64.
int DibPaletteSize(const XDib& dib) {
    return dib.block.empty() ? 0 : std::uint16_t(4 * DibNumColors(dib.block.data()));
}

// Rounds the depth up to 1, 4, 8 or 24 and returns the one it wrote; 16 and 32 both become 24.
// Callers need that result to size the table and rows. The memory at h must hold a full info
// header, and fields not set here end up 0.
int DibInitHeader(std::uint8_t* h, int width, int height, int bitCount) {
    bitCount = bitCount <= 1 ? 1 : bitCount <= 4 ? 4 : bitCount <= 8 ? 8 : 24;
    std::memset(h, 0, kDibInfoHeaderSize);
    PutLe32(h, kDibInfoHeaderSize);
    PutLe32(h + kWidth, std::uint32_t(width));
    PutLe32(h + kHeight, std::uint32_t(height));
    PutLe16(h + kPlanes, 1);
    PutLe16(h + kBitCount, std::uint32_t(bitCount));
    PutLe32(h + kSizeImage, DibRowBytes(width, bitCount) * std::uint32_t(std::abs(height)));
    return bitCount;
}

// On success the block holds the header and a table of 4-byte entries but no pixels, and the
// device stands at the first pixel byte. On failure the block is empty, because the new one is
// moved in as the last step.
bool DibReadFile(XDib& dib, QIODevice& file) {
    dib.block.clear();
    dib.locked = false;
    const qint64 start = file.pos();
    const qint64 end = file.isSequential() ? start + file.bytesAvailable() : file.size();
    std::uint8_t fileHeader[kDibFileHeaderSize];
    if (!ReadExactly(file, fileHeader, kDibFileHeaderSize)) return false;
    // Stays 0 when the data has no file header and begins directly with the info header; the
    // pixels are then expected right after the table.
    std::uint32_t pixelOffset = 0;
    if (Le16(fileHeader) == kDibFileType) {
        pixelOffset = Le32(fileHeader + 10);
    } else if (!file.seek(start)) {
        return false;
    }
    std::uint8_t h[kMaxHeaderSize] = {};
    if (!ReadExactly(file, h, 4)) return false;
    const std::uint32_t headerSize = Le32(h);
    const bool core = headerSize == std::uint32_t(kDibCoreHeaderSize);
    // The upper bound also protects the fixed buffer h, into which the rest of the header is read
    // next.
    if (!core && (headerSize < std::uint32_t(kDibInfoHeaderSize) || headerSize > kMaxHeaderSize))
        return false;
    if (!ReadExactly(file, h + 4, qint64(headerSize) - 4)) return false;

    std::uint8_t info[kMaxHeaderSize] = {};
    std::uint32_t blockHeaderSize = headerSize;
    if (core) {
        // Widened to an info header; the table's entries follow with 3 bytes.
        blockHeaderSize = kDibInfoHeaderSize;
        PutLe32(info, kDibInfoHeaderSize);
        PutLe32(info + kWidth, Le16(h + 4));
        PutLe32(info + kHeight, Le16(h + 6));
        PutLe16(info + kPlanes, Le16(h + 8));
        PutLe16(info + kBitCount, Le16(h + 10));
    } else {
        std::memcpy(info, h, headerSize);
    }
    // Sides are widened to 64 bits before any test, so even the most negative 32-bit height has a
    // valid absolute value.
    const std::int64_t width = std::int32_t(Le32(info + kWidth));
    const std::int64_t height = std::int32_t(Le32(info + kHeight));
    const int bits = Le16(info + kBitCount);
    const std::uint32_t compression = Le32(info + kCompression);
    if (width < 1 || width > kDibMaxSide || height == 0 || std::abs(height) > kDibMaxSide) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Each run-length coding is accepted only with its own depth, since DecodeRle picks the pixel
    // width from the coding alone.
    const bool rle = (compression == kDibRle8 && bits == 8) || (compression == kDibRle4 && bits == 4);
    if (compression != kDibRgb && !rle) return false;
    // A compressed bitmap is stored upside down only.
    if (rle && height < 0) return false;
    const std::uint32_t clrUsed = Le32(info + kClrUsed);
    // Keeps the table at 1024 bytes or less, which DibBits and DibPaletteSize depend on.
    if (clrUsed > 256) return false;
    const int entries = EntriesFor(bits, clrUsed);
    // Writes the implied count out, for instance 16 for 4 bits, so the header itself states how
    // long the table is.
    if (bits <= 8 && clrUsed == 0) {
        PutLe32(info + kClrUsed, std::uint32_t(entries));
        if (core) PutLe32(info + kClrImportant, std::uint32_t(entries));
    }
    const std::uint64_t computed =
        std::uint64_t(DibRowBytes(int(width), bits)) * std::uint64_t(std::abs(height));
    std::uint64_t pixelSize = computed;
    if (rle) {
        // The length of run-length data is known only from the header, so a missing value can't be
        // replaced by computing it.
        pixelSize = Le32(info + kSizeImage);
        // What the runs unfold to is held to the same ceiling.
        if (pixelSize == 0 || computed > kDibMaxBytes) return false;
    }
    // From here on the size field is the exact number of pixel bytes. DibLoadFile, DibFileBytes
    // and DecodeRle take it as such.
    PutLe32(info + kSizeImage, std::uint32_t(pixelSize));
    // In the file a short-header table has 3 bytes per entry, while the block's size below counts
    // 4 for either kind.
    const std::uint64_t tableBytes = std::uint64_t(entries) * (core ? 3 : 4);
    const std::uint64_t blockSize = blockHeaderSize + 4 * std::uint64_t(entries) + pixelSize;
    if (blockSize > kDibMaxBytes) return false;
    const qint64 tableStart = file.pos();
    // A stored offset counts from where the bitmap began in the device, which need not be the
    // device's own start.
    const qint64 pixelStart =
        pixelOffset != 0 ? start + qint64(pixelOffset) : tableStart + qint64(tableBytes);
    // A gap between table and pixels is allowed, an overlap is not.
    if (pixelStart < tableStart + qint64(tableBytes)) return false;
    // Checked before memory is requested, so a header that claims more pixels than the file has
    // costs no large allocation.
    if (end < pixelStart || std::uint64_t(end - pixelStart) < pixelSize) return false;

    XDibBlock block;
    if (!Allocate(block, blockHeaderSize + 4 * std::size_t(entries))) {
        ShowStop(54352);
        return false;
    }
    std::memcpy(block.data(), info, blockHeaderSize);
    std::uint8_t* table = block.data() + blockHeaderSize;
    if (!ReadExactly(file, table, qint64(tableBytes))) return false;
    if (core) {
        // From the last entry down, so that no entry is overwritten unread.
        for (int i = entries - 1; i >= 0; --i) {
            std::uint8_t* e = table + 4 * i;
            const std::uint8_t* s = table + 3 * i;
            // All three bytes are read before any is written because the places overlap: entry 1
            // moves from bytes 3-5 to bytes 4-7.
            const std::uint8_t b = s[0], g = s[1], r = s[2];
            e[0] = b;
            e[1] = g;
            e[2] = r;
            e[3] = 0;
        }
    }
    if (!file.seek(pixelStart)) return false;
    dib.block = std::move(block);
    return true;
}

// Completes what DibReadFile began by appending the pixels to the block. A message appears only
// when memory runs out; a malformed or short file just returns false.
bool DibLoadFile(XDib& dib, QIODevice& file, bool keepLocked) {
    if (!DibReadFile(dib, file)) return false;
    const std::uint8_t* h = dib.block.data();
    const std::size_t head = dib.block.size();
    // Taken before the block grows, because growing may move it and leave h pointing at released
    // memory.
    const std::uint32_t pixels = Le32(h + kSizeImage);
    if (!Allocate(dib.block, head + pixels)) {
        ShowStop(54352);
        return false;
    }
    if (!ReadExactly(file, dib.block.data() + head, pixels)) {
        DibFree(dib);
        return false;
    }
    // The lock is what makes DibHeader return the block; a bitmap loaded without it can still be
    // drawn and saved.
    dib.locked = keepLocked;
    return true;
}

// A file that can't be opened also empties the bitmap, so the previous picture does not survive a
// failed load.
bool DibLoadFile(XDib& dib, const std::string& path, bool keepLocked) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        DibFree(dib);
        ShowStop(53295, path);
        return false;
    }
    return DibLoadFile(dib, file, keepLocked);
}

std::vector<std::uint8_t> DibFileBytes(const XDib& dib) {
    if (dib.block.empty()) return {};
    const std::uint8_t* h = dib.block.data();
    const std::uint32_t head = Le32(h) + 4 * std::uint32_t(DibNumColors(h));
    const std::uint32_t pixels = Le32(h + kSizeImage);
    // Held to the bytes the block really has, so the copy below can't read past its end whatever
    // the header says.
    const std::size_t packed = std::min<std::size_t>(dib.block.size(), std::size_t(head) + pixels);
    std::vector<std::uint8_t> out(kDibFileHeaderSize + packed);
    PutLe16(out.data(), kDibFileType);
    PutLe32(out.data() + 2, std::uint32_t(out.size()));
    // The pixel offset counts from the start of the file and so includes the file header. Bytes 6
    // to 9 are not written and stay 0 from the vector's construction.
    PutLe32(out.data() + 10, kDibFileHeaderSize + head);
    std::memcpy(out.data() + kDibFileHeaderSize, h, packed);
    return out;
}

bool DibSaveFile(const XDib& dib, QIODevice& file) {
    if (dib.block.empty()) return false;
    const auto bytes = DibFileBytes(dib);
    return file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
           qint64(bytes.size());
}

// An empty bitmap returns false without a message; only a failed write shows one, with the path.
bool DibSaveFile(const XDib& dib, const std::string& path) {
    if (dib.block.empty()) return false;
    const auto bytes = DibFileBytes(dib);
    if (!platform::WriteFileReplacing(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
        ShowStop(53296, path);
        return false;
    }
    return true;
}

// The old picture is released before the arguments are checked, so a refused size or depth also
// leaves the bitmap empty.
bool DibCreate(XDib& dib, int bitCount, int width, int height) {
    DibFree(dib);
    if (width < 1 || width > kDibMaxSide || height == 0 || std::abs(height) > kDibMaxSide) return false;
    if (bitCount < 1 || bitCount > 32) return false;
    const int entries = bitCount <= 8 ? 1 << bitCount : 0;
    const std::uint64_t pixels =
        std::uint64_t(DibRowBytes(width, bitCount)) * std::uint64_t(std::abs(height));
    const std::uint64_t size = kDibInfoHeaderSize + 4 * std::uint64_t(entries) + pixels;
    if (size > kDibMaxBytes || !Allocate(dib.block, std::size_t(size))) return false;
    // Nothing of the heap reaches a file saved from unset pixels.
    std::fill(dib.block.begin(), dib.block.end(), std::uint8_t(0));
    std::uint8_t* h = dib.block.data();
    DibInitHeader(h, width, height, bitCount);
    // DibInitHeader has rounded the depth, 16 to 24 for example, and computed the size from that.
    // Both fields are written again to match the depth asked for and the memory allocated.
    PutLe16(h + kBitCount, std::uint32_t(bitCount));
    PutLe32(h + kSizeImage, std::uint32_t(pixels));
    PutLe32(h + kClrUsed, std::uint32_t(entries));
    // An 8-bit table gets the sixteen standard colours first; its other 240 entries stay black
    // from the zero fill.
    const XDibPalette standard = StandardPalette(bitCount);
    for (int i = 0; i < std::min<int>(entries, standard.size()); ++i)
        PutEntry(h + kDibInfoHeaderSize + 4 * i, standard[i]);
    return true;
}

bool DibFromBitmapPalette(XDib& dib, const QImage& bitmap, std::uint32_t compression, int bitCount,
                          const XDibPalette* palette, unsigned usage) {
    DibFree(dib);
    if (bitmap.isNull() || compression != kDibRgb) return false;
    if (bitmap.width() > kDibMaxSide || bitmap.height() > kDibMaxSide) return false;
    // Zero asks for the image's own depth, which the header setup below may still round up.
    if (bitCount == 0) bitCount = bitmap.depth();
    // A trial header on the stack: the rounded depth must be known before the block's size can be
    // computed.
    std::uint8_t probe[kDibInfoHeaderSize];
    bitCount = DibInitHeader(probe, bitmap.width(), bitmap.height(), bitCount);
    const int entries = bitCount <= 8 ? 1 << bitCount : 0;
    const std::uint32_t stride = DibRowBytes(bitmap.width(), bitCount);
    const std::uint64_t size = kDibInfoHeaderSize + 4 * std::uint64_t(entries) +
                               std::uint64_t(stride) * std::uint64_t(bitmap.height());
    if (size > kDibMaxBytes || !Allocate(dib.block, std::size_t(size))) {
        ShowStop(54356);
        return false;
    }
    // The zeros are needed beyond the row padding: the 4-bit and 1-bit loops below only OR their
    // pixels in.
    std::fill(dib.block.begin(), dib.block.end(), 0);
    std::uint8_t* h = dib.block.data();
    DibInitHeader(h, bitmap.width(), bitmap.height(), bitCount);
    PutLe32(h + kClrUsed, std::uint32_t(entries));

    QImage source;
    XDibPalette table;
    if (bitCount == 24) {
        source = bitmap.convertToFormat(QImage::Format_BGR888);
    } else {
        // The table is chosen in order: the caller's palette, the image's own colours if they fit
        // the depth, a grey ramp for 8-bit grey images, and otherwise the standard colours.
        if (palette) {
            table = *palette;
        } else if (bitmap.colorCount() > 0 && bitmap.colorCount() <= entries) {
            table = bitmap.colorTable();
        } else if (bitmap.format() == QImage::Format_Grayscale8 && bitCount == 8) {
            for (int i = 0; i < 256; ++i)
                table.push_back(qRgb(i, i, i));
        } else {
            table = StandardPalette(bitCount);
        }
        // A palette longer than the depth can address is cut, so that no pixel gets an index the
        // table has no room for.
        table.resize(std::min<int>(table.size(), entries));
        if (table.isEmpty()) table = StandardPalette(bitCount);
        // Exact indexes where the bitmap already holds them; nearest colours otherwise.
        source = bitmap.format() == QImage::Format_Indexed8 && bitmap.colorTable() == table
                     ? bitmap
                     : bitmap.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
        // The pixel indexes belong to the converted image's table, so that is the one written out
        // if it differs.
        if (source.colorTable() != table) table = source.colorTable();
    }
    if (source.isNull()) {
        DibFree(dib);
        ShowStop(54356);
        return false;
    }
    std::uint8_t* tableOut = h + kDibInfoHeaderSize;
    for (int i = 0; i < table.size() && i < entries; ++i)
        PutEntry(tableOut + 4 * i, table[i]);
    // Overwrites the colours just stored with the indexes 0, 1, 2 and so on, two bytes each; the
    // pixel start stays where it was.
    if (usage == kDibPalColors) DibSetColorTable(dib.block, nullptr, kDibPalColors);
    std::uint8_t* bits = DibBits(h);
    const int height = bitmap.height(), width = bitmap.width();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = source.constScanLine(y);
        // QImage rows run top-down and the header's height is positive, so image row 0 goes to the
        // last stored row.
        std::uint8_t* out = bits + std::size_t(height - 1 - y) * stride;
        switch (bitCount) {
        case 24:
            std::memcpy(out, in, std::size_t(width) * 3);
            break;
        case 8:
            std::memcpy(out, in, std::size_t(width));
            break;
        case 4:
            // Two pixels share a byte, the left one in the high half: indexes 5 and 10 give 0x5A.
            for (int x = 0; x < width; ++x)
                out[x / 2] |= std::uint8_t((in[x] & 0x0F) << ((x & 1) ? 0 : 4));
            break;
        case 1:
            // The leftmost pixel is the highest bit: pixel 10 sets 0x20 in byte 1.
            for (int x = 0; x < width; ++x)
                if (in[x] & 1) out[x / 8] |= std::uint8_t(0x80 >> (x & 7));
            break;
        }
    }
    return true;
}

// A missing image and an empty one are told apart only by their messages; both release the bitmap.
// The image's depth is passed on, so a 32-bit picture is stored with 24 bits.
bool DibFromBitmap(XDib& dib, const QImage* bitmap, const XDibPalette* palette) {
    if (!bitmap) {
        DibFree(dib);
        ShowStop(54354);
        return false;
    }
    if (bitmap->isNull()) {
        DibFree(dib);
        ShowStop(54355);
        return false;
    }
    return DibFromBitmapPalette(dib, *bitmap, kDibRgb, bitmap->depth(), palette, kDibRgbColors);
}

bool DibMakePalette(const XDibBlock& block, XDibPalette& palette) {
    if (block.empty()) return false;
    const std::uint8_t* h = block.data();
    // Pictures without a table, such as most of 24 bits, have no palette to give; palette is left
    // untouched then.
    if (DibNumColors(h) == 0) return false;
    try {
        palette = ColoursOf(h, nullptr, kDibRgbColors);
    } catch (const std::bad_alloc&) {
        ShowStop(54351);
        return false;
    }
    return true;
}

bool DibCreatePalette(XDib& dib) {
    // Dropped first, so that a failure leaves no palette at all instead of one from earlier
    // contents.
    dib.palette.reset();
    XDibPalette palette;
    if (!DibMakePalette(dib.block, palette)) return false;
    dib.palette = std::move(palette);
    return true;
}

bool DibSetColorTable(XDibBlock& block, const XDibPalette* palette, unsigned usage) {
    if (block.empty()) return false;
    std::uint8_t* h = block.data();
    const int n = DibNumColors(h);
    std::uint8_t* table = h + Le32(h);
    // The palette argument has no part in this usage: entry i simply becomes index i.
    if (usage == kDibPalColors) {
        for (int i = 0; i < n; ++i)
            PutLe16(table + 2 * i, std::uint32_t(i));
        return true;
    }
    const XDibPalette colours = palette ? *palette : StandardPalette(DibBitCount(h));
    // A palette shorter than the table replaces only the first entries; the others keep their
    // colours.
    for (int i = 0; i < n && i < colours.size(); ++i)
        PutEntry(table + 4 * i, colours[i]);
    return true;
}

QImage DibToBitmapPal(const XDib& dib, const XDibPalette* palette, unsigned usage) {
    if (dib.block.empty()) return {};
    const std::uint8_t* h = dib.block.data();
    // The caller's palette goes before the bitmap's own. Either one matters only for
    // palette-relative usage, since otherwise the table holds the colours itself.
    const XDibPalette colours =
        ColoursOf(h, palette ? palette : (dib.palette ? &*dib.palette : nullptr), usage);
    return SourceImage(h, colours, QRect(0, 0, DibWidth(h), std::abs(DibHeight(h))));
}

QImage DibToBitmap(XDib& dib, unsigned usage) {
    // A bitmap of more than 8 bits needs no palette.
    if (!dib.palette && !dib.block.empty() && DibNumColors(dib.block.data()) > 0 && !DibCreatePalette(dib))
        return {};
    return DibToBitmapPal(dib, dib.palette ? &*dib.palette : nullptr, usage);
}

namespace {

// The rows of the source rectangle seen in place, without a copy, where Qt
// has a format for the pixels (a plan of 100 MB is drawn from its own
// block); bottom-up rows are seen upside down and drawn flipped.
struct SourceView {
    // May refer directly to the bitmap's block, so the view must not outlive the block or be used
    // after it is resized.
    QImage image;
    // In the coordinates of image, whose row 0 is the first row taken over, not the top of the
    // whole picture.
    QRectF source;
    bool flipped = false;
};

SourceView ViewOf(const std::uint8_t* h, const XDibPalette& colours, QRect source) {
    const int bits = DibBitCount(h), height = DibHeight(h), rows = std::abs(height);
    QImage::Format format = QImage::Format_Invalid;
    switch (bits) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 8:
        format = QImage::Format_Indexed8;
        break;
    case 16:
        format = QImage::Format_RGB555;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    default:
        break;
    }
    // Pixels of 4 and 32 bits and run-length data take the copying way: the first has no Qt
    // format, the second needs its unused byte filled, the last must be unfolded.
    if (format == QImage::Format_Invalid || Le32(h + kCompression) != kDibRgb) {
        SourceView view;
        view.image = SourceImage(h, colours, source);
        view.source = QRectF(view.image.rect());
        return view;
    }
    const std::uint32_t stride = DibRowBytes(DibWidth(h), bits);
    // The first stored row needed. In a bottom-up picture of 100 rows, picture rows 10 to 19 are
    // stored rows 80 to 89, so this gives 80.
    const int first = height > 0 ? rows - source.bottom() - 1 : source.top();
    // The painter only reads it; the pointer is not const so that setting the
    // colour table does not copy the pixels.
    auto* start = const_cast<std::uint8_t*>(DibBits(h)) + std::size_t(first) * stride;
    SourceView view;
    // The image covers the full width and only the needed rows; columns are selected through
    // view.source when drawing. This constructor takes no ownership of the memory.
    view.image = QImage(start, DibWidth(h), source.height(), int(stride), format);
    if (bits <= 8) view.image.setColorTable(FullTable(colours, bits));
    view.source = QRectF(source.x(), 0, source.width(), source.height());
    view.flipped = height > 0;
    return view;
}

// Stretches the source rectangle of the pixels onto the destination; the
// lines drawn.
int Stretch(const std::uint8_t* h, const XDibPalette& colours, QPainter& painter, int x, int y, int width,
            int height, int srcX, int srcY, int srcWidth, int srcHeight, std::uint32_t rop) {
    if (srcWidth <= 0 || srcHeight <= 0 || width == 0 || height == 0) return 0;
    const QRect source =
        QRect(srcX, srcY, srcWidth, srcHeight) & QRect(0, 0, DibWidth(h), std::abs(DibHeight(h)));
    if (source.isEmpty()) return 0;
    const SourceView view = ViewOf(h, colours, source);
    if (view.image.isNull()) return 0;
    // Only the part of the source inside the bitmap falls on its share of
    // the destination.
    const double sx = double(width) / srcWidth, sy = double(height) / srcHeight;
    const QRectF target(x + (source.x() - srcX) * sx, y + (source.y() - srcY) * sy, source.width() * sx,
                        source.height() * sy);
    painter.save();
    if (const auto mode = ModeOf(rop)) painter.setCompositionMode(*mode);
    if (view.flipped) {
        // Together the two steps map y to top + bottom - y, which turns the target onto itself:
        // with edges 20 and 60, 20 becomes 60 and 60 becomes 20.
        painter.translate(0, target.top() + target.bottom());
        painter.scale(1, -1);
    }
    painter.drawImage(target, view.image, view.source);
    painter.restore();
    // Counts rows of the source, not lines covered on the painter.
    return source.height();
}

} // namespace

// Treats the table as plain colours, whatever palette the bitmap carries. Source coordinates count
// from the top of the picture, also for bottom-up storage.
int DibDraw(const XDib& dib, QPainter& painter, int x, int y, int width, int height, int srcX, int srcY,
            int srcWidth, int srcHeight, std::uint32_t rop) {
    if (dib.block.empty()) return 0;
    const std::uint8_t* h = dib.block.data();
    return Stretch(h, ColoursOf(h, nullptr, kDibRgbColors), painter, x, y, width, height, srcX, srcY,
                   srcWidth, srcHeight, rop);
}

bool DibPaint(const XDib& dib, QPainter& painter, int x, int y, int width, int height,
              const XDibPalette* palette, int srcX, int srcY, int srcWidth, int srcHeight, std::uint32_t rop,
              unsigned usage) {
    if (dib.block.empty()) {
        // Without a picture only the pattern operations can have an effect, and the result is
        // false even if one was drawn.
        FillWithRop(painter, QRect(x, y, width, height), rop);
        return false;
    }
    const std::uint8_t* h = dib.block.data();
    // Both source sides given as -1 stand for the whole picture; the source position passed in is
    // then ignored.
    if (srcWidth == -1 && srcHeight == -1) {
        srcX = srcY = 0;
        srcWidth = DibWidth(h);
        srcHeight = std::abs(DibHeight(h));
    }
    // Two negative sides are zoom factors: width -2 with a source 100 wide gives 200. This has to
    // follow the step above, which may only just have set the source size.
    if (width < 0 && height < 0) {
        width = -width * srcWidth;
        height = -height * srcHeight;
    }
    const XDibPalette* colours = palette ? palette : (dib.palette ? &*dib.palette : nullptr);
    return Stretch(h, ColoursOf(h, colours, usage), painter, x, y, width, height, srcX, srcY, srcWidth,
                   srcHeight, rop) > 0;
}

// Clearing alone would keep the memory reserved, hence the shrink. hideOwnWindow is left as it is,
// because the captures free the bitmap between hiding a window and showing it again.
void DibFree(XDib& dib) {
    dib.block.clear();
    dib.block.shrink_to_fit();
    dib.locked = false;
}

// ---------------------------------------------------------------- captures

namespace {

bool ScreenReadable() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fprintf(stderr, "kestrane: screen capture refused: under Wayland Qt cannot read the screen\n");
        return false;
    }
    return QGuiApplication::primaryScreen() != nullptr;
}

// Our own window of an id, when it is one.
QWidget* OwnWidget(WId id) {
    // internalWinId reads an existing window id without creating a native window, as winId would
    // do for every widget asked. Only top-level widgets are found.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId() == id) return w;
    return nullptr;
}

// The desktop widget's native window is the root window under X11.
bool IsDesktopWindow(WId id) {
    // Id 0 counts as the desktop, so it is refused by DibCaptureWindow like the root window
    // itself.
    if (id == 0) return true;
    QDesktopWidget* desktop = QApplication::desktop();
    return desktop && desktop->winId() == id;
}

void HideOwn(XDib& dib, QWidget* own) {
    if (!dib.hideOwnWindow || !own) return;
    own->hide();
    // Lets the hiding be processed before the screen is read. Events of other parts of the program
    // may run here too.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
// Tests the same flag as HideOwn, and each path out of the captures must pass through it, or the
// window would stay hidden.
void ShowOwn(XDib& dib, QWidget* own) {
    if (dib.hideOwnWindow && own) own->show();
}

} // namespace

QImage CopyScreenToBitmap(QRect rect) {
    if (!ScreenReadable()) return {};
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect full = screen->geometry();
    // Moves one edge and keeps the opposite one, so the rectangle is trimmed, not shifted. QRect's
    // right and bottom are inclusive: on a screen 1920 wide the last column is 1919.
    rect.setLeft(std::max(rect.left(), 0));
    rect.setTop(std::max(rect.top(), 0));
    rect.setRight(std::min(rect.right(), full.width() - 1));
    rect.setBottom(std::min(rect.bottom(), full.height() - 1));
    // A rectangle wholly outside the screen has turned empty by now.
    if (rect.isEmpty()) return {};
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

bool DibCaptureRect(XDib& dib, QRect rect) {
    if (rect.isEmpty()) return false;
    const QImage image = CopyScreenToBitmap(rect);
    // Up to this point the bitmap is untouched, so a refused or failed grab keeps the previous
    // picture; DibFromBitmap then replaces it.
    if (image.isNull()) return false;
    return DibFromBitmap(dib, &image);
}

bool DibFromWindow(XDib& dib, QWidget* window, int mode) {
    // An unknown mode is refused before anything is released, while a missing window or a failed
    // grab leaves the bitmap empty.
    if (mode != 1 && mode != 2) return false;
    DibFree(dib);
    if (!window) return false;
    // Our own windows give their own pixels, wherever they stand.
    // The frame around a top-level window belongs to the window manager and
    // is not ours to read: both modes give the widget's pixels.
    const QImage image = window->grab().toImage();
    if (image.isNull()) return false;
    return DibFromBitmap(dib, &image);
}

bool DibCaptureScreen(XDib& dib, QWidget* own) {
    HideOwn(dib, own);
    bool ok = false;
    // The rectangle starts at 0, 0 and not at the screen's place on the desktop, because
    // CopyScreenToBitmap counts from the screen's own corner.
    if (QScreen* screen = ScreenReadable() ? QGuiApplication::primaryScreen() : nullptr)
        ok = DibCaptureRect(dib, QRect(QPoint(0, 0), screen->geometry().size()));
    ShowOwn(dib, own);
    return ok;
}

bool DibCaptureWindow(XDib& dib, QWidget* own, WId window, bool clientOnly) {
    HideOwn(dib, own);
    // Checked before the bitmap is released, so a refused desktop keeps the previous picture.
    if (IsDesktopWindow(window)) {
        XMessageBoxId(kMbOk | kMbIconExclamation, 54353);
        ShowOwn(dib, own);
        return false;
    }
    DibFree(dib);
    bool ok = false;
    // One of the program's own windows is rendered through its widget, which also works where the
    // screen can't be read; other windows need a readable screen.
    if (QWidget* mine = OwnWidget(window)) {
        mine->raise();
        ok = DibFromWindow(dib, mine, clientOnly ? 2 : 1);
    } else if (ScreenReadable()) {
        const QImage image = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
        ok = !image.isNull() && DibFromBitmap(dib, &image);
    }
    ShowOwn(dib, own);
    return ok;
}

// Returns the new state, which the next capture will follow.
bool DibToggleHide(XDib& dib) {
    dib.hideOwnWindow = !dib.hideOwnWindow;
    return dib.hideOwnWindow;
}
