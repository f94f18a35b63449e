/*
 * Keeps one colour number in step across a grid of colour buttons, a typed field, a preview and
 * two texts. Clicks and typing arrive in OnCommand and end in SelectColor, which stores the number
 * and refreshes the other controls; typed text goes through ParseColorText first. The free
 * functions run the choice modally: ChooseEntityColor prefers an installed hook and falls back to
 * RunEntityColorDialog.
 */
#include "codification/ui/CEntityColorDialog.h"

#include "codification/ui/CCodePointDialog.h"
#include "codification/ui/CColorLookup.h"
#include "document/XAppServices.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <algorithm>
#include <cctype>

// Without application services the DWG template is taken; the null test has to come before
// IsDwgMode is asked.
unsigned CEntityColorDialog::DefaultTemplate() {
    const XAppServices* app = GetAppServices();
    return !app || app->IsDwgMode() ? kDwgTemplate : kDgnTemplate;
}

// The colour is written only when the result is true. "12" gives 12, "byblock" gives -2 and "12a"
// gives 0, while "256", "red" and an empty text return false.
bool CEntityColorDialog::ParseColorText(std::string_view text, int& color) {
    const std::string t(platform::text::Trim(text));
    if (t == "-1" || platform::text::EqualsNoCase(t, "byLayer")) return color = -1, true;
    if (t == "-2" || platform::text::EqualsNoCase(t, "byBlock")) return color = -2, true;
    if (t.empty()) return false;
    const bool digits = std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!digits) {
        // Digits mixed with letters read as no colour at all.
        if (std::any_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            return color = 0, true;
        return false;
    }
    // The length is tested before std::stoi, so a long run of digits cannot make it throw. Leading
    // zeros pass: "007" gives 7.
    if (t.size() > 3) return false;
    const int n = std::stoi(t);
    if (n < 1 || n > 255) return false;
    color = n;
    return true;
}

CEntityColorDialog::CEntityColorDialog(int color, QWidget* parent, unsigned templateId)
    : GDialog(templateId, parent), m_nColor(color) {
    RegisterColorLookupControl();
}

bool CEntityColorDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // Colour n sits at kFirstColor + n - 1, so the ids run from 34896 to 35150. An id that is
    // absent or is not a CColorLookup is skipped.
    for (int n = 1; n <= 255; ++n)
        if (auto* b = dynamic_cast<CColorLookup*>(GetDlgItem(kFirstColor + n - 1))) {
            b->SetColorIndex(n);
            b->setToolTip(QString::number(n));
        }
    SelectColor(m_nColor);
    return result;
}

// Clicks and the opening write the number into the edit; typing passes writeEdit false, otherwise
// a typed "byLayer" would turn into "-1" under the user's hands.
void CEntityColorDialog::SelectColor(int color, bool writeEdit) {
    m_nColor = color;
    if (writeEdit)
        if (QWidget* edit = GetDlgItem(kEdit)) {
            // Writing the edit can raise the same change notification as typing, and OnCommand
            // ignores it while this flag is set. The former value is put back, not plain false, so
            // a guard already set by a caller stays set.
            const bool was = m_bDisplaying;
            m_bDisplaying = true;
            platform::SetControlText(edit, QString::number(color));
            m_bDisplaying = was;
        }
    auto* preview = dynamic_cast<CColorLookup*>(GetDlgItem(kPreview));
    std::uint32_t rgb = 0;
    std::string rgbText, name;
    if (DrawingPaletteColor(color, rgb)) {
        // Red is the low byte and blue the third: 0x804020 is shown as "32,64,128".
        rgbText =
            platform::text::Format("%d,%d,%d", static_cast<int>(rgb & 0xFF),
                                   static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
        name = platform::text::Format("Couleur %d", color);
        if (preview) preview->SetColorIndex(color);
    } else {
        // Without a palette colour the RGB text stays empty and the preview turns white. Only -1
        // and -2 get a name here, so 0 shows none.
        if (color == -1) name = "ByLayer";
        if (color == -2) name = "ByBlock";
        if (preview) preview->SetColor(0xFFFFFF);
    }
    if (QWidget* w = GetDlgItem(kRgb)) platform::SetControlText(w, QString::fromStdString(rgbText));
    if (QWidget* w = GetDlgItem(kName)) platform::SetControlText(w, QString::fromStdString(name));
}

void CEntityColorDialog::OnEditChanged() {
    int color = 0;
    const std::string text = platform::ControlText(GetDlgItem(kEdit)).toStdString();
    if (ParseColorText(text, color)) {
        SelectColor(color, false);
        return;
    }
    // Nothing valid typed: the preview clears, the colour stays.
    if (auto* preview = dynamic_cast<CColorLookup*>(GetDlgItem(kPreview))) preview->SetColor(0xFFFFFF);
    for (int id : {kRgb, kName})
        if (QWidget* w = GetDlgItem(id)) platform::SetControlText(w, QString());
}

bool CEntityColorDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        if (id >= kFirstColor && id <= kLastColor) {
            SelectColor(id - kFirstColor + 1);
            return true;
        }
        if (id == kByLayer || id == kByBlock) {
            SelectColor(id == kByLayer ? -1 : -2);
            return true;
        }
    }
    // The edit's own changes count only when the user makes them, not when SelectColor writes the
    // number.
    if (id == kEdit && code == platform::kNotifyChange && !m_bDisplaying) {
        OnEditChanged();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

// Colour 0, left by a text such as "12a" or passed in by the caller, is refused with a message and
// the dialog stays open.
void CEntityColorDialog::OnOK() {
    if (m_nColor == 0) {
        XMessageBox(64, "%s", GetString(26109).c_str());
        return;
    }
    GDialog::OnOK();
}

bool ChooseEntityColor(int& index, QWidget* parent) {
    if (CodeDialogHooks().chooseColor) return CodeDialogHooks().chooseColor(index, parent);
    return RunEntityColorDialog(index, parent);
}

// The caller's index changes only on OK; a cancel leaves it as it was.
bool RunEntityColorDialog(int& index, QWidget* parent) {
    CEntityColorDialog dialog(index, parent);
    if (dialog.DoModal() != platform::kIdOk) return false;
    index = dialog.GetColor();
    return true;
}
