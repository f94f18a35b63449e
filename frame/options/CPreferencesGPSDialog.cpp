/*
 * Lets the user choose the coordinate system for GNSS positions and keeps the two grid lists in
 * step with it. OnInitDialog reads the stored record and grid names, loads the table of systems,
 * fills the lists and ends in OnSystemChanged, which the same list's change notification calls
 * later. Line i of the systems list is entry i of m_table.m_Systemes, with one extra last line for
 * the editor, so the table and the list have to be refilled together. ValidateData turns the
 * selected lines back into names and writes them with the antenna record.
 */
#include "frame/options/CPreferencesGPSDialog.h"

#include "document/XAppServices.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/GridFolder.h"
#include "geodesy/ui/ProjectionTableEditing.h"
#include "instruments/GPSSection.h"
#include "platform/gui/Commands.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/controls/CPictureEx.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr std::uint32_t kCustomise = 53388;
constexpr std::uint32_t kNone = 52085;
constexpr std::uint32_t kNoneStored = 53237;
constexpr std::uint32_t kGridMissing = 59850;

// The grid a system names is shown even when its file is not in the folder,
// marked so: the surveyor then knows why heights stay ellipsoidal. The entry
// keeps the name as given, which is what is stored. A system that names no
// grid leaves the choice shown as it was.
void SelectGrid(QComboBox* combo, const std::string& name) {
    // An empty name has to leave the line alone: OnInitDialog first selects the stored grids, then
    // OnSystemChanged comes here with the empty names of a system whose grids are free.
    if (!combo || name.empty()) return;
    // Only a marked line added below carries item data, so this drops the one left by an earlier
    // system and keeps the "none" line and the listed files. It runs backwards because removing a
    // line shifts those after it.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i).isValid()) combo->removeItem(i);
    if (IsNoGridName(name)) {
        combo->setCurrentIndex(0);
        return;
    }
    // A name may carry a folder while the list holds file names: "grids/a.mnt" is looked up as
    // given, then as "a.mnt". Case counts in both searches.
    const std::string bare = std::filesystem::path(name).filename().string();
    for (const std::string& candidate : {name, bare}) {
        const int line =
            combo->findText(QString::fromStdString(candidate), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (line >= 0) {
            combo->setCurrentIndex(line);
            return;
        }
    }
    // The label shows the bare name inside the message, and the item data keeps the full name.
    // ValidateData prefers the data, so the message text never reaches the settings.
    combo->addItem(QString::fromStdString(FillMessage(GetString(kGridMissing), {bare})),
                   QString::fromStdString(name));
    combo->setCurrentIndex(combo->count() - 1);
}
// MB_YESNO | MB_ICONQUESTION; IDYES.
constexpr unsigned kYesNoQuestion = 0x04 | 0x20;

} // namespace

// Mode 0 takes the template without the antenna constant and every other value the one with it;
// OnInitDialog tests the mode the same way before it adds that field.
CPreferencesGPSDialog::CPreferencesGPSDialog(QWidget* parent, int mode)
    : GModalDialog(mode == 0 ? kTemplateSystems : kTemplateAntenna, parent), m_nMode(mode) {}

QComboBox* CPreferencesGPSDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool CPreferencesGPSDialog::SelectText(QComboBox* combo, const std::string& text) {
    if (!combo) return false;
    const int line = combo->findText(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (line < 0) return false;
    combo->setCurrentIndex(line);
    return true;
}

// Starts from an empty table so that a reload after the editor keeps nothing of the previous one.
void CPreferencesGPSDialog::LoadTable() {
    m_table = CTableParametresProjection();
    LoadCurrentTable(m_table);
}

void CPreferencesGPSDialog::FillSystems() {
    QComboBox* systems = Combo(kSystems);
    if (!systems) return;
    systems->clear();
    for (const CAssociationEllipseProjection& system : m_table.m_Systemes)
        systems->addItem(QString::fromStdString(system.m_strNom));
    systems->addItem(QString::fromStdString(GetString(kCustomise)));
}

bool CPreferencesGPSDialog::OnInitDialog() {
    m_bGridsFree = false;
    ReadKeyGPS(m_param);
    if (m_nMode != 0) AddField(kAntennaConstant, &m_param.AntennaOffset)->SetDigits(15, 3);
    if (!GModalDialog::OnInitDialog()) return false;

    std::string systemName, shiftGrid, geoidGrid;
    ReadKeyGPSGrilles(systemName, shiftGrid, geoidGrid);
    LoadTable();
    FillSystems();
    QComboBox* systems = Combo(kSystems);
    // No line is selected until a system matches. When the stored name is not in the table,
    // OnSystemChanged then returns at once and the stored grids stay selected.
    if (systems) systems->setCurrentIndex(-1);
    for (std::size_t i = 0; i < m_table.m_Systemes.size(); ++i) {
        const CAssociationEllipseProjection& system = m_table.m_Systemes[i];
        if (system.m_strNom != systemName) continue;
        if (systems) systems->setCurrentIndex(static_cast<int>(i));
        // A system that names at least one grid replaces both stored names, the empty one
        // included. One that names neither leaves the user's stored grids in place and marks them
        // free.
        if (!system.m_strGrilleTransformation.empty() || !system.m_strGrilleGeoide.empty()) {
            shiftGrid = system.m_strGrilleTransformation;
            geoidGrid = system.m_strGrilleGeoide;
        } else {
            m_bGridsFree = true;
        }
        break;
    }

    // The folder is listed by its path: the process's current folder, which
    // other threads' relative paths rely on, is left alone.
    const std::filesystem::path folder = GetEtcPath();
    const std::string none = GetString(kNone);
    if (QComboBox* shift = Combo(kShiftGrids)) {
        shift->clear();
        shift->addItem(QString::fromStdString(none));
        for (const std::string& name : ListGridFiles(folder, {".mnt"}))
            shift->addItem(QString::fromStdString(name));
        SelectGrid(shift, shiftGrid);
    }
    if (QComboBox* geoid = Combo(kGeoidGrids)) {
        geoid->clear();
        geoid->addItem(QString::fromStdString(none));
        for (const std::string& name : ListGridFiles(folder, kGeoidGridExtensions))
            geoid->addItem(QString::fromStdString(name));
        SelectGrid(geoid, geoidGrid);
    }

    // Called directly to enable or disable the grid lists for the system just selected.
    OnSystemChanged();

    // The text and picture tables have three entries indexed by mode - 1, so this range test also
    // guards the index used in ShowPicture.
    if (m_nMode >= 1 && m_nMode <= 3) {
        static constexpr std::uint32_t kTexts[3] = {26444, 26445, 24485};
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kExplanation))) {
            label->setWordWrap(true);
            label->setText(QString::fromStdString(GetString(kTexts[m_nMode - 1])));
        }
        ShowPicture();
    }
    return true;
}

// Renders the mode's SVG at the control's size, encodes it as PNG in memory and hands the bytes to
// a CPictureEx child, which is created the first time and reused afterwards.
void CPreferencesGPSDialog::ShowPicture() {
    static constexpr int kPictures[3] = {4908, 4909, 15031};
    QWidget* control = GetDlgItem(kPicture);
    if (!control) return;
    QSvgRenderer svg(QStringLiteral(":/icons/%1.svg").arg(kPictures[m_nMode - 1]));
    if (!svg.isValid()) return;
    // A control with no size yet still gives an image of at least 1 by 1, since a painter can't
    // work on an empty one.
    QImage image(control->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        svg.render(&painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto* picture = control->findChild<CPictureEx*>(QString(), Qt::FindDirectChildrenOnly);
    if (!picture) {
        picture = new CPictureEx(control);
        picture->setGeometry(control->rect());
        picture->show();
    }
    picture->Unload();
    if (picture->LoadMemory(bytes.constData(), static_cast<std::size_t>(bytes.size()))) picture->Draw();
    picture->update();
}

void CPreferencesGPSDialog::OnSystemChanged() {
    QComboBox* systems = Combo(kSystems);
    if (!systems) return;
    const int line = systems->currentIndex();
    if (line < 0) return;
    // The customise line opens the editor. The table is read again whether or not it saved,
    // because FillSystems clears the list that held the selection.
    if (line == systems->count() - 1) {
        const bool saved = EditProjectionTable(this);
        LoadTable();
        FillSystems();
        // After a save the last system is selected: 6 systems make 7 lines, so 7 - 2 = 5. With an
        // empty table the result would be -1, which max raises to 0.
        systems->setCurrentIndex(saved ? std::max(0, systems->count() - 2) : 0);
        return;
    }
    if (static_cast<std::size_t>(line) >= m_table.m_Systemes.size()) return;
    const CAssociationEllipseProjection& system = m_table.m_Systemes[static_cast<std::size_t>(line)];
    m_bGridsFree = system.m_strGrilleTransformation.empty() && system.m_strGrilleGeoide.empty();
    SelectGrid(Combo(kShiftGrids), system.m_strGrilleTransformation);
    SelectGrid(Combo(kGeoidGrids), system.m_strGrilleGeoide);
    // The grids can be changed when the system is editable or names none itself; otherwise they
    // are shown but locked.
    const bool free = system.m_bEditable || m_bGridsFree;
    if (QComboBox* shift = Combo(kShiftGrids)) shift->setEnabled(free);
    if (QComboBox* geoid = Combo(kGeoidGrids)) geoid->setEnabled(free);
}

bool CPreferencesGPSDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kSystems &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        OnSystemChanged();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CPreferencesGPSDialog::ValidateData() {
    // The question comes before anything is stored: Yes leaves the settings
    // as they were for the correction, No stores and closes.
    if ((m_nMode == 1 || m_nMode == 2) && std::abs(m_param.AntennaOffset) > kUsualAntennaConstant) {
        XAppServices* app = GetAppServices();
        if (app && app->ShowMessage(GetString(26446), kYesNoQuestion) == platform::kIdYes) return false;
    }
    // Gives the name to store for a list: the item data of a marked missing grid, else the line's
    // text, and an empty string when the control is absent or has no selection.
    auto selected = [this](int id) {
        QComboBox* combo = Combo(id);
        if (!combo || combo->currentIndex() < 0) return std::string();
        const QVariant missing = combo->currentData();
        return (missing.isValid() ? missing.toString() : combo->currentText()).toStdString();
    };
    std::string systemName = selected(kSystems);
    // "Personnaliser" names no system.
    if (QComboBox* systems = Combo(kSystems); systems && systems->currentIndex() == systems->count() - 1)
        systemName.clear();
    std::string shiftGrid = selected(kShiftGrids);
    std::string geoidGrid = selected(kGeoidGrids);
    const std::string& none = GetString(kNoneStored);
    if (shiftGrid == none || IsNoGridName(shiftGrid)) shiftGrid.clear();
    if (geoidGrid == none || IsNoGridName(geoidGrid)) geoidGrid.clear();
    WriteKeyGPSGrilles(systemName, shiftGrid, geoidGrid);
    WriteKeyGPS(m_param);
    return true;
}
