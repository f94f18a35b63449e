// The dialogs of the observation, station and reference tools: one
// distance entry of an intersection (9285, by keypad, keyboard or laser
// distance meter), the list of an intersection's distances with their
// residuals (9234), the instrument height (11330) and the re-fit of a
// reference on its homologous points (866, "Géolocalisation").
#pragma once

#include "platform/system/WindowPost.h"
#include "tools/XGeolocation.h"
#include "tools/ui/ToolAsks.h"
#include "ui/GDialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CDistoNotify;
class CKestDoc;
class CPointIntersection;
class CViseeTool;
class QTableWidget;
class XRef;
struct XDistoReading;

namespace platform {
class EditControl;
}

class CDialogCreerViseeIntersection : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9285;
    static constexpr unsigned kDistance = 1024, kDeltaAltitude = 11299, kHauteurDisto = 11298;
    static constexpr std::uint32_t kCmdTakeReading = 1631;

    // document: whose distance meter the dialog listens to (the current one when null).
    CDialogCreerViseeIntersection(CPointIntersection* entry, QWidget* parent = nullptr,
                                  CKestDoc* document = nullptr);
    ~CDialogCreerViseeIntersection() override;

    void TypeKey(char key);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The meter's notification, on the interface thread.
    void OnPosted(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // The distance, and the delta altitude when the reading is inclined.
    void TakeReading(const XDistoReading& reading);
    int FocusedField() const { return m_nFocus; }

    // The tools' entry question: the dialog until OK (true) or Cancel.
    static bool Run(CPointIntersection& entry);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    platform::EditControl* Field(int index) const;
    void Stop();

    CPointIntersection* m_pEntry;
    CKestDoc* m_pDoc;
    int m_nFocus = 1;
    std::array<int, 3> m_selStart{0, 0, 0}, m_selEnd{0, 0, 0};
    std::unique_ptr<CDistoNotify> m_pDisto;
    platform::WindowHandle m_hWindow = 0;
    bool m_bParsing = false;
};

class CCogoIntersectionDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9234, kList = 32861, kDistanceButton = 7028;

    explicit CCogoIntersectionDialog(CViseeTool& tool, QWidget* parent = nullptr);

    // The rows again from the tool's references and distances.
    void Fill();
    // The selected row's distance asked again (until it is not 0), then the
    // intersection recomputed and the rows refilled.
    void CorrectDistance();
    QTableWidget* List() const { return m_pList; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // Arrays of different lengths close the dialog at once (with a beep).
    bool ClosedAtOnce() const { return m_bClosed; }

    static void Run(CViseeTool& tool);

protected:
    bool OnInitDialog() override;

private:
    CViseeTool& m_tool;
    QTableWidget* m_pList = nullptr;
    bool m_bClosed = false;
};

class CHtDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11330, kHeight = 1101;
    explicit CHtDialog(double* height, QWidget* parent = nullptr);
    static bool Run(double& height);

protected:
    bool OnInitDialog() override;

private:
    double* m_pHeight;
};

class CChangementSCUDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 866, kList = 3406, kCalculer = 1011, kSupprimer = 3538;
    static constexpr unsigned kScale = 3772, kAlteration = 1438, kEcartMax = 2660, kEcartMoyen = 4254,
                              kEmq = 4256;

    CChangementSCUDialog(XRef& reference, CKestDoc* document, QWidget* parent = nullptr);

    XGeolocation& Geolocation() { return m_geo; }
    QTableWidget* List() const { return m_pList; }
    void Calculer();
    void Supprimer();
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    static bool Run(CKestDoc& doc, XRef& reference);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillList();
    void ReadSelection();
    void ShowFigures();

    XRef& m_reference;
    CKestDoc* m_pDoc;
    XGeolocation m_geo;
    QTableWidget* m_pList = nullptr;
    std::int32_t m_nScale = 1;
    double m_dAlteration = 0, m_dEcartMax = 0, m_dEcartMoyen = 0, m_dEmq = 0;
};
