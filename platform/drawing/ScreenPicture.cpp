#include "platform/drawing/ScreenPicture.h"

#include <cstddef>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform::drawing {

QImage NewScreenPicture(const QSize& size, QImage::Format format) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kLargePage = std::size_t{1} << 21;
    // Far beyond any screen, the plain picture answers for its own limits.
    constexpr int kMostSide = 1 << 15;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.width() > 0 && size.height() > 0 && size.width() <= kMostSide && size.height() <= kMostSide &&
        depth > 0) {
        // Rows of whole 32-bit words, as QImage lays out its own.
        const qsizetype row = (static_cast<qsizetype>(size.width()) * depth + 31) / 32 * 4;
        const std::size_t bytes = static_cast<std::size_t>(row) * static_cast<std::size_t>(size.height());
        if (bytes >= kLargePage) {
            const std::size_t whole = (bytes + kLargePage - 1) / kLargePage * kLargePage;
            if (void* pixels = std::aligned_alloc(kLargePage, whole)) {
                // Only a hint: where the system keeps no large pages the
                // picture works as well on small ones.
                madvise(pixels, whole, MADV_HUGEPAGE);
                return QImage(
                    static_cast<uchar*>(pixels), size.width(), size.height(), row, format,
                    [](void* memory) { std::free(memory); }, pixels);
            }
        }
    }
#endif
    return QImage(size, format);
}

} // namespace platform::drawing
