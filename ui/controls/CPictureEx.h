// A picture control that plays animated GIF files.
//
// A GIF of two frames or more is cut into single-frame GIF images, each
// decoded by Qt's GIF reader, and played by a thread of the control's own;
// any other picture (a single-frame GIF, a BMP, a JPEG) is shown still at
// its own pixel size. The control takes the picture's size.
//
// The thread composes every frame in an image of its own and hands the
// finished one over under a lock, so the interface thread never paints from
// an image being drawn; Stop always waits for the thread to end, so no frame
// is drawn into a control being destroyed. A stop wakes the thread from its
// wait at once, and a new Draw goes on from the frame where it stopped.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// One frame as the block walk finds it.
struct GifFrameSpan {
    // Its bytes: from its graphic control extension (or its image) to the
    // end of its image data.
    std::size_t begin = 0, end = 0;
    QPoint offset;
    QSize size;
    // Hundredths of a second; all bits set for a frame without a control
    // extension.
    std::uint32_t delay = 0xFFFFFFFFu;
    std::uint32_t disposal = 0;
    // A plain-text block, which Qt's reader does not draw.
    bool text = false;
};

struct GifLayout {
    QSize screen;
    // The header, the screen descriptor and the global colour table.
    std::size_t headerEnd = 0;
    std::vector<GifFrameSpan> frames;
};

// Walks the blocks of GIF data: every length is tested against the data,
// and the walk ends at the trailer, an unknown block or a block that would
// reach past the end. None when the data is not a GIF.
std::optional<GifLayout> WalkGif(const std::uint8_t* data, std::size_t size);
// The single-frame GIF of one frame: the header and global table, the
// frame's blocks and the trailer.
std::string FrameGif(const std::uint8_t* data, const GifLayout& layout, const GifFrameSpan& frame);

// The wait between two frames in milliseconds: 100 for delays under 5
// hundredths, else 10 a hundredth (taken on 32 bits, as the delays are).
std::uint32_t FrameWaitMilliseconds(std::uint32_t delay);

class CPictureEx : public QWidget {
public:
    struct Frame {
        // The frame's own pixels, of its size.
        QImage picture;
        QSize size;
        QPoint offset;
        std::uint32_t delay = 0;
        std::uint32_t disposal = 0;
    };
    // Waits a frame's delay; answers at once when the animation is stopped.
    using DelayWait = std::function<void(CPictureEx&, std::chrono::milliseconds)>;

    explicit CPictureEx(QWidget* parent = nullptr);
    ~CPictureEx() override;

    bool LoadFile(const std::string& path);
    bool LoadMemory(const void* data, std::size_t size);
    // Starts showing what was loaded: true for a still picture drawn; false
    // when nothing is loaded and after an animation was started.
    bool Draw();
    void Stop();
    void Unload();
    void SetBackgroundColour(QColor colour);

    int GetFrameCount() const { return m_isGif ? int(m_frames.size()) : 0; }
    bool IsAnimated() const { return m_isGif && m_frames.size() >= 2; }
    bool IsGif() const { return m_isGif; }
    bool IsPlaying() const { return m_playing; }
    QSize GetImageSize() const { return m_pictureSize; }
    QColor GetBackgroundColour() const;
    const std::vector<Frame>& Frames() const { return m_frames; }
    unsigned CurrentFrame() const { return m_currentFrame; }
    // What the window shows: the last finished frame.
    QImage Shown() const;

    // Replaces the wait between frames (tests check the delays through it).
    void SetDelayWait(DelayWait wait) { m_wait = std::move(wait); }
    // The usual wait: until the delay passes or the animation is stopped.
    void WaitUnlessStopped(std::chrono::milliseconds delay);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Animate();
    void Dispose(QImage& work, const Frame& frame, QImage& saved) const;
    void Publish(const QImage& work);
    void Prepare(QSize size);

    QSize m_pictureSize;
    std::atomic<QRgb> m_background;
    std::atomic<unsigned> m_currentFrame{0};
    bool m_isGif = false;
    std::atomic<bool> m_playing{false};
    bool m_exit = false;
    bool m_loaded = false;
    // The finished frame the window paints from, under m_lock.
    QImage m_shown;
    // The animation's own image, kept between a stop and the next Draw.
    QImage m_work;
    QImage m_picture;
    std::vector<Frame> m_frames;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_stop;
    DelayWait m_wait;
};
