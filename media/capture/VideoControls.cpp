/*
 * Each call opens the V4L2 device node, sends its control requests and closes the node again, so
 * nothing is kept between calls. The picture functions first turn a property number into a V4L2
 * control id and stop there if it has none. The focus functions name their controls directly, and
 * reading or setting focus sends several requests over one open node. An open failure is not
 * reported by itself: it shows up as the first request failing.
 */
#include "media/capture/VideoControls.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Owns one file descriptor, with -1 standing for a node that did not open. Copying is deleted
// because two owners would close the same descriptor twice.
class Node {
public:
    explicit Node(const std::string& path) {
        // Any path outside /dev/ is left unopened, so m_fd stays -1 and each request on this
        // object fails.
        if (path.rfind("/dev/", 0) == 0) m_fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~Node() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    int Ioctl(unsigned long request, void* arg) const {
        if (m_fd < 0) return -1;
        int r;
        // A signal can interrupt the call before it is done; only that case is repeated, any other
        // error goes back to the caller.
        do
            r = ::ioctl(m_fd, request, arg);
        while (r < 0 && errno == EINTR);
        return r;
    }
    bool Query(std::uint32_t id, VideoControlRange& range) const {
        v4l2_queryctrl q{};
        q.id = id;
        // A control the driver lists but flags as disabled counts as absent. On failure range
        // keeps what the caller had in it.
        if (Ioctl(VIDIOC_QUERYCTRL, &q) < 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED)) return false;
        range = {q.minimum, q.maximum, q.step, q.default_value};
        return true;
    }
    bool Get(std::uint32_t id, std::int32_t& value) const {
        v4l2_control c{};
        c.id = id;
        if (Ioctl(VIDIOC_G_CTRL, &c) < 0) return false;
        value = c.value;
        return true;
    }
    bool Set(std::uint32_t id, std::int32_t value) const {
        v4l2_control c{};
        c.id = id;
        c.value = value;
        return Ioctl(VIDIOC_S_CTRL, &c) == 0;
    }

private:
    int m_fd = -1;
};

// Returns 0 for a number without a control, such as 6, 7 or 8; callers test for that 0 before they
// open the device.
std::uint32_t ControlOf(std::int32_t property) {
    switch (property) {
    case 0:
        return V4L2_CID_BRIGHTNESS;
    case 1:
        return V4L2_CID_CONTRAST;
    case 2:
        return V4L2_CID_HUE;
    case 3:
        return V4L2_CID_SATURATION;
    case 4:
        return V4L2_CID_SHARPNESS;
    case 5:
        return V4L2_CID_GAMMA;
    case 9:
        return V4L2_CID_GAIN;
    default:
        return 0;
    }
}

} // namespace

bool GetProcAmpValue(const std::string& devicePath, std::int32_t property, std::int32_t& value) {
    const std::uint32_t id = ControlOf(property);
    // With id 0 the && stops before the Node is built. Otherwise the temporary Node lives until
    // the end of this statement, so the descriptor is closed only after the request.
    return id && Node(devicePath).Get(id, value);
}

bool GetProcAmpRange(const std::string& devicePath, std::int32_t property, VideoControlRange& range) {
    const std::uint32_t id = ControlOf(property);
    return id && Node(devicePath).Query(id, range);
}

bool SetProcAmpValue(const std::string& devicePath, std::int32_t property, std::int32_t value) {
    const std::uint32_t id = ControlOf(property);
    return id && Node(devicePath).Set(id, value);
}

bool GetFocusRange(const std::string& devicePath, VideoControlRange& range) {
    return Node(devicePath).Query(V4L2_CID_FOCUS_ABSOLUTE, range);
}

bool GetFocus(const std::string& devicePath, std::int32_t& value, bool& automatic) {
    Node node(devicePath);
    std::int32_t autoValue = 0;
    if (!node.Get(V4L2_CID_FOCUS_ABSOLUTE, value)) return false;
    // A camera without the automatic control is reported as manual, not as a failure.
    automatic = node.Get(V4L2_CID_FOCUS_AUTO, autoValue) && autoValue != 0;
    return true;
}

bool SetFocus(const std::string& devicePath, std::int32_t value, bool automatic) {
    Node node(devicePath);
    VideoControlRange range;
    // The absolute control is required even when only automatic focus is asked for; the range
    // itself is not used to check value.
    if (!node.Query(V4L2_CID_FOCUS_ABSOLUTE, range)) return false;
    // A camera without the automatic control can still be set by hand.
    VideoControlRange autoRange;
    const bool hasAuto = node.Query(V4L2_CID_FOCUS_AUTO, autoRange);
    if (automatic) return hasAuto && node.Set(V4L2_CID_FOCUS_AUTO, 1);
    // Automatic focus goes off before the position is set, since a camera still focusing by itself
    // may refuse or override it. If the position then fails, automatic focus stays off.
    if (hasAuto && !node.Set(V4L2_CID_FOCUS_AUTO, 0)) return false;
    return node.Set(V4L2_CID_FOCUS_ABSOLUTE, value);
}
