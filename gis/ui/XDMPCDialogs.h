// The dialogs of the cadastral modification documents: the parcel editor
// (mother or daughter) and the attachment-point editor. They work on the
// objects they are given; a refused OK leaves them open.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;
class QComboBox;
class XParcelle;
class XPointCalage;

class XDMPCParcelleMereDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 424;
    enum Control : int {
        kSection = 4009,
        kNumero = 4818,
        kProprietaires = 4010,
        kContourCadastre = 4011,
        kContourTerrain = 4012,
        kSurfaceCadastre = 4029,
        kSurfaceArpentee = 4030,
        kSurfaceGraphique = 4813,
        kEcart = 4031,
    };

    XDMPCParcelleMereDialog(CKestDoc& doc, XParcelle& parcel, QWidget* parent = nullptr);
    QComboBox* Combo(int id) const;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The contours chosen become the parcel's, with their areas and the
    // difference text.
    void RefreshAreas();

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    CKestDoc& m_doc;
    XParcelle& m_parcel;
};

class XDMPCPointCalageDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 425;
    enum Control : int { kPointCadastre = 4013, kPointTerrain = 4014 };

    XDMPCPointCalageDialog(CKestDoc& doc, XPointCalage& point, QWidget* parent = nullptr);
    QComboBox* Combo(int id) const;

protected:
    bool OnInitDialog() override;
    // Both texts must give a point (the document says why not).
    bool ValidateData() override;

private:
    CKestDoc& m_doc;
    XPointCalage& m_point;
};
