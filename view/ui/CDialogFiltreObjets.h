// "Filtre des objets topographiques": the themes whose coded objects the
// drawing shows and, with the time limit, the survey dates they must lie in.
#pragma once

#include "ui/GModalDialog.h"
#include "view/XOptionDialogs.h"

#include <QDateTime>

class CKestDoc;

class CDialogFiltreObjets : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 6007;
    static constexpr int kThemes = 4224, kLimit = 4246, kFrom = 4244, kTo = 4245, kAll = 4241, kNone = 4242;
    CDialogFiltreObjets(const CKestDoc* doc, XObjectFilterChoice& choice, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The distinct themes of the codification's codes (each a "|"-separated
    // list), in order of first appearance.
    static std::vector<std::string> CodificationThemes(const CKestDoc& doc);
    // A picker's date-time as the document keeps it; Invalid unless it goes
    // to the calendar and back to the same second.
    static platform::DateTime FromQt(const QDateTime& shown);
    // The date-time shown for a document value (invalid for an invalid one).
    static QDateTime ToQt(const platform::DateTime& value);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    const CKestDoc* m_pDoc;
    XObjectFilterChoice& m_choice;
    std::int16_t m_nLimited;
};
