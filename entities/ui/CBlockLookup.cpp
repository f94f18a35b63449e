/*
 * Shows one block definition on a button and lets the user choose a block by name from a list.
 * SetBlock and LoadIcon prepare what the button shows, and DrawPreview then paints the icon if one
 * is loaded, else a kept picture, else a fresh drawing of the block through a temporary reference
 * at the origin. The kept picture is reused until a setter drops it or the size, background or
 * mark size changes. The dialog's own selection path calls SetBlock alone, and its name reaches
 * the caller through a reference written in OnOK. RegisterControlClass has to run before a dialog
 * creates its controls, which is why the dialog's constructor calls it.
 */
#include "entities/ui/CBlockLookup.h"

#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "document/CodeIconFolder.h"
#include "document/ui/XDialogNameList.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/ProgramFolders.h"
#include "ui/controls/BitmapRegistry.h"

#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// Red sits in the lowest byte, the reverse of the usual RRGGBB reading: 0xFF8000 gives red 0,
// green 128 and blue 255.
QColor FromColorRef(std::uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Accepts null, so the callers can test the code of a button that has none.
bool IsLabelCode(const CCode* code) {
    return code && code->IsLabel();
}

// The error_code overload keeps the test from throwing, so a path that cannot be examined counts
// as absent.
bool Exists(const std::string& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// The attribute a definition shows in the preview: its tag, at its place.
std::unique_ptr<XAttrib> TagOf(const XAttDef& definition, const XInsert& reference) {
    // The attribute keeps its own height and only its text becomes the tag; the extents are
    // computed last because they depend on that text.
    auto tag = reference.MakeAttributeOf(definition);
    tag->SetTextAndHeight(tag->m_height, definition.m_tag);
    tag->ComputeExtents();
    return tag;
}

} // namespace

// A single dot inside a name passes, as in "A.B", while "A..B" is refused.
bool IsPlainBlockName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Without the cast, a signed char would make accented bytes negative, and the test below
        // 0x20 would refuse them.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F;
    });
}

std::vector<std::string> BlockIconFiles(const CKestDoc* document, std::string_view name) {
    std::string folder;
    // The order of the tests matters: the document is dereferenced only once it is known not to be
    // null.
    if (!document || !IsPlainBlockName(name) || !GetCodeIconFolder115x95(*document, folder, false, false))
        return {};
    // No separator is added, so the folder has to end with one.
    const std::string base = folder + std::string(name);
    return {base + ".svg", base + ".bmp"};
}

CBlockLookup::CBlockLookup(QWidget* parent) : QPushButton(parent) {}

void CBlockLookup::SetBlock(XBlock* block, bool turnHalf) {
    m_turnHalf = turnHalf;
    m_block = block;
    m_picture = QImage();
    // A layer already set is kept, whatever the block; only a missing one is looked up, since the
    // preview reference needs a layer to draw on.
    if (m_block && !m_layer) {
        m_layer = m_block->m_document ? m_block->m_document->FindLayerByName("0") : nullptr;
        if (!m_layer) m_block = nullptr;
    }
    // Tested after the layer lookup, so a block dropped there is cleaned up like a null one. With
    // a block the loaded icon stays and still takes precedence in DrawPreview. A label code
    // survives because LoadIcon can show its picture without any block.
    if (!m_block) {
        m_icon = QImage();
        if (!IsLabelCode(m_code)) m_code = nullptr;
    }
    update();
}

int CBlockLookup::LoadIcon(const std::string& name) {
    const auto* document = dynamic_cast<const CKestDoc*>(XEntityDocument::GetCurrent());
    // Leaving here keeps the icon loaded earlier; the failures further down leave the button
    // without one.
    if (!document || document->m_strCodificationPath.empty()) return 0;
    std::string file;
    // When no candidate exists, the loop ends with the last one in file, hence the second
    // existence test below.
    for (const std::string& candidate : BlockIconFiles(document, name)) {
        file = candidate;
        if (Exists(candidate)) break;
    }
    m_icon = QImage();
    if (file.empty() || !Exists(file)) {
        const std::string program = GetModulePath();
        // Only a label code falls back to the general picture; for other codes the result 0 lets
        // DrawPreview draw the block.
        if (!IsLabelCode(m_code) || program.empty()) return 0;
        file = program + "Symb/view/label.bmp";
        if (!Exists(file)) return 0;
    }
    BitmapRegistry* icons = BitmapRegistry::getInstance();
    if (!icons) return 0;
    m_icon = icons->getSvgBitmap(file, contentsRect().size(), QColor(Qt::white));
    return m_icon.isNull() ? 0 : 1;
}

// The base class is not called, so the button paints neither its usual frame nor a text.
void CBlockLookup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawPreview(painter, rect());
}

void CBlockLookup::DrawPreview(QPainter& painter, const QRect& rect) {
    if (!m_icon.isNull()) {
        painter.drawImage(QRect(rect.topLeft() + QPoint(1, 1), rect.size()), m_icon);
        return;
    }
    if (!m_block) return;
    const XDisplaySettings& settings = XDisplaySettings::Current();
    // The settings are compared at each paint because nothing here is told when they change.
    if (!m_picture.isNull() && m_picture.size() == rect.size() &&
        m_pictureBackground == settings.backgroundColour && m_pictureMarkerSize == settings.markerSize) {
        painter.drawImage(rect.topLeft(), m_picture);
        return;
    }
    m_picture = QImage();
    painter.fillRect(rect, FromColorRef(settings.backgroundColour));
    m_drawn = false;

    XEntityExtents box;
    m_block->ComputeExtents(box);
    // The margin is a twentieth of the larger side: a box of 10 by 4 gets 0.5 on each side and
    // becomes 11 by 5.
    const double d = std::max(box.xmax - box.xmin, box.ymax - box.ymin) / 20;
    m_previewExtents = {box.xmin - d, box.ymin - d, box.xmax + d, box.ymax + d, box.zmax + d, box.zmin - d};
    // An empty rectangle would make the scale below divide by zero; the preview extents are
    // already up to date at this point.
    if (rect.width() < 1 || rect.height() < 1) {
        m_drawn = true;
        return;
    }

    // The reference lives only for this call and stands at the origin, the point that is marked in
    // green further down.
    XInsert reference(box);
    reference.m_pDoc = m_block->m_document;
    reference.m_pLayer = m_layer;
    reference.m_blockName = m_block->m_name;
    reference.SetInsertionX(0);
    reference.SetInsertionY(0);
    reference.SetInsertionZ(0);
    reference.SetColorIndex(m_colorIndex);
    // Attribute definitions are shown by their tags, which only appear once attributes are added
    // to the reference. Members that are already XAttrib objects are left out.
    for (XEntity* member : m_block->GetEntities())
        if (auto* definition = dynamic_cast<XAttDef*>(member); definition && !dynamic_cast<XAttrib*>(member))
            reference.AddAttribute(TagOf(*definition, reference));

    // The enlarged box fitted into the rectangle at one scale, centred.
    const double width = m_previewExtents.xmax - m_previewExtents.xmin;
    const double height = m_previewExtents.ymax - m_previewExtents.ymin;
    // Drawing units per pixel, the larger ratio winning so that both directions fit: 11 by 5 units
    // in 110 by 100 pixels give max(0.1, 0.05) = 0.1.
    double scale = std::max(width / rect.width(), height / rect.height());
    // A block reduced to one point has no width or height; the negated test also catches a scale
    // that is not a number.
    if (!(scale > 0)) scale = 0.1;
    const double cx = (m_previewExtents.xmin + m_previewExtents.xmax) / 2;
    const double cy = (m_previewExtents.ymin + m_previewExtents.ymax) / 2;
    // The view starts half a rectangle away from the centre: with centre (5, 2), scale 0.1 and 110
    // by 100 pixels it starts at (-0.5, -3).
    XPlanView view(cx - scale * rect.width() / 2, cy - scale * rect.height() / 2, scale, rect.width(),
                   rect.height());

    QImage image(rect.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn.
    image.fill(FromColorRef(XDisplaySettings::Current().backgroundColour));
    {
        // The inner scope ends this painter before the image is mirrored or moved.
        QPainter into(&image);
        XPainterDevice dc(into);
        reference.Draw(dc, view, true);
        // A symbol code's own points: the one on the first survey point in
        // red, the others in blue; the insertion point in green unless the
        // first one already stands on it.
        const int size = std::max<int>(5, XDisplaySettings::Current().markerSize);
        auto mark = [&](const std::array<double, 3>& p, QColor colour) {
            XDevicePoint at;
            view.WorldToScreen(p.data(), at);
            into.setPen(colour);
            into.setBrush(Qt::NoBrush);
            // The outline of drawRect covers one pixel more than the width given, so size 5 passes
            // 4 and starts 2 pixels before the point.
            into.drawRect(at.x - size / 2, at.y - size / 2, size - 1, size - 1);
        };
        std::array<std::array<double, 3>, 3> points{};
        // The count returned indexes points, so it must not exceed three.
        const int count = m_code ? m_code->GetBlockPoints(points[0], points[1], points[2]) : 0;
        for (int i = 0; i < count; ++i)
            mark(points[i], i == 0 ? QColor(255, 0, 0) : QColor(0, 0, 255));
        // All three coordinates have to be near zero, so a first point above the origin at another
        // height still gets the green mark.
        const bool onOrigin = count > 0 && std::all_of(points[0].begin(), points[0].end(),
                                                       [](double v) { return std::fabs(v) < 0.00001; });
        if (!onOrigin) mark({0, 0, 0}, QColor(0, 255, 0));
    }
    // Mirroring both ways equals a rotation by 180 degrees, and it turns the marks and tags
    // together with the block.
    m_picture = m_turnHalf ? image.mirrored(true, true) : std::move(image);
    m_pictureBackground = settings.backgroundColour;
    m_pictureMarkerSize = settings.markerSize;
    painter.drawImage(rect.topLeft(), m_picture);
    // The tags have to stay until the drawing is done, so they are deleted only here.
    reference.DeleteAttributes();
    m_drawn = true;
}

void CBlockLookup::RegisterControlClass() {
    // The static initialiser runs on the first call only, so each dialog can call this freely.
    static const bool once = [] {
        // Over the placeholder of the dialogs that cannot link this folder.
        platform::ReplaceControlClass(
            kBlockPreviewClass,
            [](const platform::ControlTemplate&, QWidget* parent) { return new CBlockLookup(parent); });
        // The pickers' buttons tell their dialog of a click as the kit's do.
        platform::ReplaceControlClass(kSymbolButtonClass, [](const platform::ControlTemplate& item,
                                                             QWidget* parent) {
            auto* button = new CDragDropBlockLookup(item.id, parent);
            // The button is also the context of the connection, so the connection ends with it.
            // The parent is looked up at the click, not when the button is made.
            QObject::connect(button, &QAbstractButton::clicked, button, [button] {
                platform::SendCommand(button->parentWidget(),
                                      platform::MakeCommand(static_cast<std::uint32_t>(button->ControlId()),
                                                            platform::kNotifyClicked),
                                      button);
            });
            return static_cast<QWidget*>(button);
        });
        return true;
    }();
    (void)once;
}

// The document and the name are kept by reference and have to outlive the dialog.
CLookupBlockDialog::CLookupBlockDialog(CKestDoc& document, std::string& name, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_document(document), m_strName(name) {
    CBlockLookup::RegisterControlClass();
}

CBlockLookup* CLookupBlockDialog::Preview() const {
    return dynamic_cast<CBlockLookup*>(GetDlgItem(kPreview));
}

bool CLookupBlockDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list) return result;
    {
        // Filling the list and setting the current item would otherwise send selection changes;
        // the first preview is requested explicitly once the blocker is gone.
        const QSignalBlocker quiet(list);
        XDialogNameList names(this, kList);
        m_document.FillBlockList(names);
        if (!m_strName.empty()) {
            const auto found = list->findItems(QString::fromStdString(m_strName), Qt::MatchExactly);
            if (!found.isEmpty()) list->setCurrentItem(found.front());
        }
    }
    if (list->currentItem()) OnSelChange();
    return result;
}

bool CLookupBlockDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Selection changes that arrive before the dialog is created are left to the base class.
    if (IsCreated() && platform::CommandId(wParam) == kList &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        OnSelChange();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CLookupBlockDialog::OnSelChange() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    CBlockLookup* preview = Preview();
    if (!list || !preview || !list->currentItem()) return;
    // If the document finds no such block, null reaches SetBlock and the preview is emptied.
    preview->SetBlock(m_document.FindBlock(list->currentItem()->text().toStdString()), false);
    // SetBlock only schedules a paint; repaint shows the new block at once.
    preview->repaint();
}

void CLookupBlockDialog::OnOK() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    // Without a current item the name keeps the value it came with, and OK is still accepted.
    if (list && list->currentItem()) m_strName = list->currentItem()->text().toStdString();
    GModalDialog::OnOK();
}

std::string ChooseBlock(CKestDoc& document, const std::string& current, QWidget* parent) {
    // The dialog writes to a copy, so current stays untouched.
    std::string name = current;
    CLookupBlockDialog dialog(document, name, parent);
    return dialog.Run() == platform::kIdOk ? name : std::string();
}

bool LookupBlock(CKestDoc& document, std::string& name, QWidget* parent) {
    CLookupBlockDialog dialog(document, name, parent);
    return dialog.DoModal() == platform::kIdOk;
}
