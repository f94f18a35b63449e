// "Création de station": the name of a station made by hand finds its
// coordinates as it is typed (a station of its base name, an observation of
// that point, else the defaults), the boxes keep the ones the user typed,
// and a keypad types into the field that had the focus last.
#pragma once

#include "ui/GModalDialog.h"
#include "view/ui/KeypadField.h"

#include <functional>
#include <optional>
#include <string>

class CKestDoc;
class CStationVavo;

class CDialogNouvelleStation : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 415;
    static constexpr int kName = 1101, kHeight = 2100, kX = 1401, kY = 1402, kZ = 1403, kV0 = 1017;
    static constexpr int kKnownXY = 3715, kKnownZ = 2176, kKnownV0 = 3716, kVisees = 1173;

    CDialogNouvelleStation(CKestDoc& doc, CStationVavo& station, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // A keypad key typed into the target field (the characters, "<-" as
    // kKeypadBackspace, "+/-" as kKeypadSign).
    void TypeKey(char key);
    const XKeypadTarget& KeypadTarget() const { return m_target; }

    // The point name of an observation chosen in the list ("Visées>>").
    std::function<std::optional<std::string>()> m_chooseObservation;
    // An information message.
    std::function<void(const std::string&)> m_inform;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    void ShowCoordinates();
    void EnableCoordinates();
    void OnNameChanged();

    CKestDoc& m_doc;
    CStationVavo& m_station;
    XKeypadTarget m_target;
    bool m_bFilling = false;
};
