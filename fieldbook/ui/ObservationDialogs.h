// The small dialogs the field book's commands ask their values in. Each
// edits the caller's variables, and only on OK; the dialogs that check a
// text (a point, a point list) keep themselves open, after the parser's own
// message, until it reads.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;
class CContour;

// 332 "Affectation de code" (the code given) or 346 "Sélection de visées"
// (the code searched).
class CCodeDialog : public GDialog {
public:
    static constexpr unsigned kAffectation = 332, kSelection = 346;
    static constexpr unsigned kCode = 1432;
    CCodeDialog(std::string* code, QWidget* parent = nullptr, unsigned templateId = kAffectation);

protected:
    bool OnInitDialog() override;

private:
    std::string* m_pCode;
};

// 342: a station name.
class CNomStationDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 342, kName = 1101;
    CNomStationDialog(std::string* name, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    std::string* m_pName;
};

// 340: a target height, metres to the millimetre.
class CHpDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 340, kHeight = 1101;
    CHpDialog(double* height, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    double* m_pHeight;
};

// 11329: a prism constant.
class CCstePrismeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11329, kConstant = 1101;
    CCstePrismeDialog(double* constant, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    double* m_pConstant;
};

// 330: the translation dX, dY, dZ.
class CChangementBaseDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 330, kDx = 1401, kDy = 1402, kDz = 1403;
    CChangementBaseDialog(double* dx, double* dy, double* dz, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    double *m_pDx, *m_pDy, *m_pDz;
};

// 344: a centre, which must read as a point of the site, and an angle.
class CRotationDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 344, kCentre = 1142, kAngle = 1091;
    CRotationDialog(const CKestDoc& doc, std::string* centre, double* angle, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    const CKestDoc& m_doc;
    std::string* m_pCentre;
    double* m_pAngle;
};

// 339: a centre as for the rotation, a ratio and bit 0 "Homothétie en Z".
class CHomothetieDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 339, kCentre = 1142, kRatio = 2175, kInZ = 2176;
    CHomothetieDialog(const CKestDoc& doc, std::string* centre, double* ratio, std::int32_t* withZ,
                      QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    const CKestDoc& m_doc;
    std::string* m_pCentre;
    double* m_pRatio;
    std::int32_t* m_pWithZ;
};

// 343: the text searched in the codes and its replacement.
class CRemplacerCodeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 343, kSearched = 1482, kReplacement = 1483;
    static constexpr int kMaxChars = 59;
    CRemplacerCodeDialog(std::string* searched, std::string* replacement, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    std::string *m_pSearched, *m_pReplacement;
};

// 347: a point list of at most size - 1 characters that the site's parser reads.
class CSelectionDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 347, kList = 1169;
    CSelectionDialog(const CKestDoc& doc, std::string* list, int size, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    const CKestDoc& m_doc;
    std::string* m_pList;
    int m_nSize;
};

// 348: numeric (bit 0 set) or alphanumeric order.
class CTrierViseesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 348, kNumeric = 1491, kAlpha = 1492;
    CTrierViseesDialog(std::int16_t* numeric, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    std::int16_t* m_pNumeric;
};

// 329: the points of an area, and the contour (of the site's) that keeps
// them or is made from them.
class CCalculSurfaceDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 329, kList = 1169, kContour = 2767;
    CCalculSurfaceDialog(CKestDoc& doc, std::string* list, int size, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CContour* ChosenContour() const;
    CKestDoc& m_doc;
    std::string* m_pList;
    int m_nSize;
};

// 655: a stake-out list made (and made current) or renamed.
class CNewListeImplantationDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 655, kName = 4200;
    enum Mode { kCreation, kRenaming };
    CNewListeImplantationDialog(CKestDoc& doc, Mode mode, std::string name, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
    Mode m_mode;
    std::string m_strOldName;
    std::string m_strName;
};

// The dialogs the site's operations over observations ask through: 340 and
// the keypad on a target height, 764 on an observation's knowledge.
void InstallObservationDialogs(CKestDoc& doc, QWidget* parent);
