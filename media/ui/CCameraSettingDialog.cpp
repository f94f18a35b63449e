/*
 * Applies each choice to the running camera at once and keeps enough to undo it. OnInitDialog
 * stores the device, format, orientation and properties in the saved fields of the shared state,
 * then fills the lists and sliders. Rows of the camera, rate and size lists carry an index into
 * the state's devices or formats, which the handlers called by OnCommand check and turn back into
 * a device or format. OnCancel replays the saved values, beginning with the camera because the
 * rest acts on its graph.
 */
#include "media/ui/CCameraSettingDialog.h"

#include "ui/controls/CustomControls.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QComboBox>
#include <QSlider>

#include <cstdio>

namespace {

// Rows: rotation Aucune, 90, 180, 270; columns: mirror Aucune, X, Y, XY.
constexpr int kModes[4][4] = {{0, 4, 6, 2}, {1, 5, 7, 3}, {2, 6, 4, 0}, {3, 7, 5, 1}};
// Shown from a mode: rotation and mirror positions.
constexpr int kShown[8][2] = {{2, 3}, {3, 3}, {2, 0}, {3, 0}, {2, 2}, {3, 2}, {2, 1}, {3, 1}};

// Null for a control that is missing or not a combo box, which is why the callers test it.
QComboBox* Combo(const GDialog& d, int id) {
    return qobject_cast<QComboBox*>(d.GetDlgItem(id));
}

// All four values count, so two formats of equal size and rate but different bit rates are not the
// same.
bool SameFormat(const XCameraFormat& a, const XCameraFormat& b) {
    return a.width == b.width && a.height == b.height && a.frameRate == b.frameRate && a.bitRate == b.bitRate;
}

void RegisterSlider() {
    if (!platform::IsControlClassRegistered("msctls_trackbar32"))
        platform::RegisterControlClass("msctls_trackbar32",
                                       [](const platform::ControlTemplate&, QWidget* parent) {
                                           return static_cast<QWidget*>(new QSlider(Qt::Horizontal, parent));
                                       });
}

} // namespace

// A position outside 0 to 3, such as the -1 of a list without selection, counts as 0. Rotation 1
// with mirror 2 reads the second row, {1, 5, 7, 3}, and gives mode 7.
int OrientationModeFromLists(int rotation, int mirror) {
    if (rotation < 0 || rotation > 3) rotation = 0;
    if (mirror < 0 || mirror > 3) mirror = 0;
    return kModes[rotation][mirror];
}

// Each mode stands in kModes twice, and this table picks the pair with rotation 2 or 3. Mode 7
// gives rotation 3 and mirror 1, and kModes[3][1] is 7 again. Going from lists to mode and back
// can change the pair: 0 and 0 give mode 0, which is shown as 2 and 3.
void OrientationListsFromMode(int mode, int& rotation, int& mirror) {
    if (mode < 0 || mode > 7) {
        rotation = mirror = 0;
        return;
    }
    rotation = kShown[mode][0];
    mirror = kShown[mode][1];
}

// The camera and the state are held by reference and must outlive the dialog. The sink is kept
// because changing the camera, or undoing that, needs a new graph.
CCameraSettingDialog::CCameraSettingDialog(XCameraControl& camera, XCameraState& state, XCameraFrameSink sink,
                                           QWidget* parent)
    : GDialog(kTemplateId, parent), m_camera(camera), m_state(state), m_sink(std::move(sink)) {
    RegisterCustomControls();
    RegisterSlider();
}

bool CCameraSettingDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    m_state.saved = m_state.current;
    // Refreshes the state from the graph first, so that the three copies below hold what the
    // camera has now and not older values.
    ReadGraphSettings(m_camera, m_state);
    m_state.savedFormat = m_state.format;
    m_state.savedOrientation = m_state.orientation;
    m_state.savedProperties = m_state.properties;
    // Comes before the format lists, since it may replace the current device, whose formats they
    // read.
    FillDeviceList();
    XCameraFormat current;
    ReportCameraError(m_camera.GetCurrentFormat(current));
    FillSizeList(current);
    FillFrameRateList(current);
    FillPropertySliders();
    FillOrientationLists();
    // The sliders are connected after they are filled; each connection captures its own position,
    // the index the camera expects.
    for (int position = 0; position < kImagePropertyCount; ++position)
        if (auto* slider = qobject_cast<QSlider*>(GetDlgItem(kSliders[position])))
            connect(slider, &QSlider::valueChanged, this, [this, position](int value) {
                ReportCameraError(m_camera.SetImageProperty(position, value));
            });
    return result;
}

// Asks the camera again for its devices and takes the fresh entry for the current one, matched by
// path. If listing fails, the earlier list is kept and shown.
void CCameraSettingDialog::FillDeviceList() {
    std::vector<XCameraDevice> devices;
    const int code = m_camera.ListCameraDevices(devices, 3);
    if (code != 0) ReportCameraError(1);
    for (const XCameraDevice& d : devices)
        if (d.devicePath == m_state.current.devicePath) m_state.current = d;
    if (code == 0) m_state.devices = devices;
    QComboBox* list = Combo(*this, kCamera);
    if (!list) return;
    // Adding the first item to an empty combo box already changes its index; the blocker keeps
    // this filling from passing for a user's choice.
    const QSignalBlocker quiet(list);
    list->clear();
    for (std::size_t i = 0; i < m_state.devices.size(); ++i)
        list->addItem(QString::fromStdString(m_state.devices[i].name), int(i));
    // Rows follow the device order, so the index found is also the row: if the second device
    // matches, row 1 is selected. Without a match it stays -1 and nothing is selected.
    if (m_state.selectedDevice == -1) {
        for (std::size_t i = 0; i < m_state.devices.size(); ++i)
            if (m_state.devices[i].devicePath == m_state.current.devicePath) {
                m_state.selectedDevice = int(i);
                break;
            }
    }
    list->setCurrentIndex(m_state.selectedDevice);
}

// Lists each rate once, with the index of the first format that has it. Rates 30, 30 and 15 give
// "30.00" with index 0 and "15.00" with index 2. Rows are appended, so the list must be empty on
// entry for the selection below to hit the right row.
void CCameraSettingDialog::FillFrameRateList(const XCameraFormat& current) {
    QComboBox* list = Combo(*this, kFrameRate);
    if (!list) return;
    const QSignalBlocker quiet(list);
    std::vector<double> listed;
    for (std::size_t i = 0; i < m_state.current.formats.size(); ++i) {
        const double rate = m_state.current.formats[i].frameRate;
        if (std::find(listed.begin(), listed.end(), rate) != listed.end()) continue;
        listed.push_back(rate);
        char text[64];
        std::snprintf(text, sizeof text, "%.2lf", rate);
        list->addItem(QString::fromLatin1(text), int(i));
    }
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (listed[i] == current.frameRate) {
            list->setCurrentIndex(int(i));
            break;
        }
}

// Lists the sizes offered at the current rate, each once. With 640x480 at 30, 640x480 at 15 and
// 1280x720 at 30, a current rate of 30 gives two rows, with indexes 0 and 2. It also appends, so
// callers clear the list before refilling.
void CCameraSettingDialog::FillSizeList(const XCameraFormat& current) {
    QComboBox* list = Combo(*this, kSize);
    if (!list) return;
    const QSignalBlocker quiet(list);
    std::vector<std::pair<int, int>> listed;
    for (std::size_t i = 0; i < m_state.current.formats.size(); ++i) {
        const XCameraFormat& f = m_state.current.formats[i];
        if (f.frameRate != current.frameRate) continue;
        const std::pair<int, int> size{f.width, f.height};
        if (std::find(listed.begin(), listed.end(), size) != listed.end()) continue;
        listed.push_back(size);
        list->addItem(QStringLiteral("%1x%2").arg(f.width).arg(f.height), int(i));
        if (f.width == current.width && f.height == current.height) list->setCurrentIndex(list->count() - 1);
    }
}

void CCameraSettingDialog::FillPropertySliders() {
    for (int position = 0; position < kImagePropertyCount; ++position) {
        auto* slider = qobject_cast<QSlider*>(GetDlgItem(kSliders[position]));
        std::int32_t minimum = 0, maximum = 0, step = 0, value = 0;
        // A property whose range or value cannot be read is passed over without a message, and its
        // slider keeps its state.
        if (!slider || m_camera.GetImagePropertyRange(position, minimum, maximum, step) != 0 ||
            m_camera.GetImageProperty(position, value) != 0)
            continue;
        const QSignalBlocker quiet(slider);
        // The range goes first because a slider clamps its value: 128 set while the maximum is
        // still 99 would become 99.
        slider->setRange(minimum, maximum);
        slider->setValue(value);
    }
}

void CCameraSettingDialog::FillOrientationLists() {
    QComboBox* rotation = Combo(*this, kRotation);
    QComboBox* mirror = Combo(*this, kMirror);
    if (!rotation || !mirror) return;
    const QSignalBlocker quiet1(rotation), quiet2(mirror);
    rotation->clear();
    mirror->clear();
    // The order of these texts and of the mirror texts must match the rows and columns of kModes,
    // since only positions are exchanged. Mode 5 selects "Rotation 270" and "Inversion Y".
    for (const char* t : {"Rotation Aucune", "Rotation 90", "Rotation 180", "Rotation 270"})
        rotation->addItem(QString::fromUtf8(t));
    for (const char* t : {"Inversion Aucune", "Inversion X", "Inversion Y", "Inversion XY"})
        mirror->addItem(QString::fromUtf8(t));
    int r = 0, m = 0;
    OrientationListsFromMode(m_state.orientation, r, m);
    rotation->setCurrentIndex(r);
    mirror->setCurrentIndex(m);
}

void CCameraSettingDialog::OnCameraChosen() {
    QComboBox* list = Combo(*this, kCamera);
    if (!list || list->currentIndex() < 0) return;
    const int chosen = list->currentData().toInt();
    if (chosen < 0 || std::size_t(chosen) >= m_state.devices.size()) return;
    m_state.selectedDevice = list->currentIndex();
    // The old graph is removed before the new one is made. m_state.saved is left alone, so
    // OnCancel can see that the camera changed.
    ReportCameraError(m_camera.DeleteCameraGraph());
    const XCameraDevice device = m_state.devices[std::size_t(chosen)];
    const XCameraFormat first = device.formats.empty() ? XCameraFormat{} : device.formats.front();
    ReportCameraError(m_sink ? m_camera.CreateCameraGraph(device, first, m_sink, {}) : 1);
    // Must precede the two fills, which read the formats of m_state.current.
    m_state.current = device;
    if (QComboBox* rates = Combo(*this, kFrameRate)) rates->clear();
    if (QComboBox* sizes = Combo(*this, kSize)) sizes->clear();
    FillFrameRateList(first);
    FillSizeList(first);
}

// A rate stands for the first format that has it, so choosing one can change the size too. With
// 640x480 at 30, 320x240 at 15 and 640x480 at 15, choosing 15 sets 320x240. The size list is then
// rebuilt for the new rate.
void CCameraSettingDialog::OnFrameRateChosen() {
    QComboBox* list = Combo(*this, kFrameRate);
    if (!list || list->currentIndex() < 0) return;
    const std::size_t i = std::size_t(list->currentData().toInt());
    // A negative index turns into a huge unsigned number and is refused by the same test.
    if (i >= m_state.current.formats.size()) return;
    const XCameraFormat chosen = m_state.current.formats[i];
    ReportCameraError(m_camera.SetCaptureFormat(chosen.width, chosen.height, chosen.frameRate));
    QComboBox* sizes = Combo(*this, kSize);
    if (!sizes) return;
    sizes->clear();
    FillSizeList(chosen);
    const QSignalBlocker quiet(sizes);
    for (int row = 0; row < sizes->count(); ++row) {
        const std::size_t k = std::size_t(sizes->itemData(row).toInt());
        if (k < m_state.current.formats.size() && SameFormat(m_state.current.formats[k], chosen))
            sizes->setCurrentIndex(row);
    }
}

// The size list holds formats of one rate, so the rate passed on here is normally the one already
// chosen.
void CCameraSettingDialog::OnSizeChosen() {
    QComboBox* list = Combo(*this, kSize);
    if (!list || list->currentIndex() < 0) return;
    const std::size_t i = std::size_t(list->currentData().toInt());
    if (i >= m_state.current.formats.size()) return;
    const XCameraFormat& chosen = m_state.current.formats[i];
    ReportCameraError(m_camera.SetCaptureFormat(chosen.width, chosen.height, chosen.frameRate));
}

void CCameraSettingDialog::OnOrientationChosen() {
    QComboBox* rotation = Combo(*this, kRotation);
    QComboBox* mirror = Combo(*this, kMirror);
    if (!rotation || !mirror) return;
    // Both lists are read whichever one changed, because the mode depends on the pair.
    const int mode = OrientationModeFromLists(rotation->currentIndex(), mirror->currentIndex());
    m_state.orientation = mode;
    ReportCameraError(m_camera.SetOrientationMode(mode));
}

bool CCameraSettingDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const unsigned id = wParam & 0xFFFF, code = wParam >> 16;
    // Only selection changes are handled here; clicks, including those on the closing buttons, go
    // to the base class.
    if (code == platform::kNotifySelChange) {
        switch (id) {
        case kCamera:
            OnCameraChosen();
            return true;
        case kFrameRate:
            OnFrameRateChosen();
            return true;
        case kSize:
            OnSizeChosen();
            return true;
        case kRotation:
        case kMirror:
            OnOrientationChosen();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

// Undoes the live changes in order: camera, format, orientation, properties, and only then closes
// through the base class.
void CCameraSettingDialog::OnCancel() {
    const XCameraDevice& saved = m_state.saved;
    const XCameraFormat& format = m_state.savedFormat;
    // The graph is rebuilt only if another camera was chosen; otherwise the running one is kept
    // and adjusted.
    if (m_state.current.devicePath != saved.devicePath) {
        ReportCameraError(m_camera.DeleteCameraGraph());
        XCameraFormat rebuilt;
        rebuilt.width = format.width, rebuilt.height = format.height, rebuilt.frameRate = format.frameRate;
        ReportCameraError(m_sink ? m_camera.CreateCameraGraph(saved, rebuilt, m_sink, {}) : 1);
        m_state.current = saved;
    }
    XCameraFormat now;
    m_camera.GetCurrentFormat(now);
    if (!SameFormat(now, format))
        ReportCameraError(m_camera.SetCaptureFormat(format.width, format.height, format.frameRate));
    // Only modes 0 to 7 exist in the tables; any other saved value is not sent to the camera.
    if (m_state.savedOrientation >= 0 && m_state.savedOrientation <= 7) {
        m_camera.SetOrientationMode(m_state.savedOrientation);
        m_state.orientation = m_state.savedOrientation;
    }
    // Failures here only leave the camera's error text.
    for (int position : {0, 2, 1, 3, 4, 6, 5})
        m_camera.SetImageProperty(position, m_state.savedProperties[std::size_t(position)]);
    GDialog::OnCancel();
}
