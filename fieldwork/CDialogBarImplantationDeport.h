// The main frame's two stake-out offset panes (the offset pane and the PK
// pane): the record whose offset, slopes and chainages the pane edits, the
// pane's own values (the slope as a percent, a ratio, a height difference
// or an absolute height), which controls show and how the buttons look,
// and what each control does to the record.
//
// The frame gives each pane its window through the hooks; the window reads
// its fields into the variables below before calling a handler, and shows a
// field again when displayField asks. Without a window the pane is only this
// state, so its arithmetic runs without a display.
#pragma once

#include "fieldwork/CibleImplantation.h"

#include <cstdint>
#include <functional>

class CImplantation;

class CDialogBarImplantationDeport {
public:
    // Controls of the two templates (the PK pane adds the last group).
    enum : int {
        kEditDeport = 1105,
        kBtnPosition = 4357,
        kBtnPente = 34274,
        kEditPente = 4356,
        kEditRatioH = 4352,
        kTextRatio = 4360,
        kEditRatioV = 4353,
        kEditDeltaZ = 34277,
        kEditAltitude = 34830,
        kCheckEntreeEnTerre = 4351,
        kBtnPente2 = 34272,
        kEditPente2 = 4992,
        kEditRatio2H = 4354,
        kTextRatio2 = 4359,
        kEditRatio2V = 4355,
        kEditPK0 = 4361,
        kEditPas = 1437,
        kEditOffsetPK = 4948,
        kCheckPKFlottant = 11079,
        kBtnOrigineZero = 4370,
        kBtnPKCourant = 4632,
        kCmdOrigineSurAxe = 4363,
    };
    // The slope modes.
    enum : std::int32_t { kPentePourcent = 0, kPenteRatio = 1, kPenteDeltaZ = 3, kPenteAltitude = 4 };
    // The prompt of "PK courant".
    static constexpr unsigned kStrPKCourant = 25365;

    // A button's face: image id and string id of its text (0 for none).
    struct Face {
        int image = 0;
        unsigned text = 0;
    };
    struct ControlState {
        bool shown = true;
        bool enabled = true;
    };

    explicit CDialogBarImplantationDeport(bool pk = false) : m_bPK(pk) {}
    ~CDialogBarImplantationDeport() {
        if (onDestroy) onDestroy();
    }
    CDialogBarImplantationDeport(const CDialogBarImplantationDeport&) = delete;
    CDialogBarImplantationDeport& operator=(const CDialogBarImplantationDeport&) = delete;

    // Binds the pane to a record (null gives it back its own, of kind 1)
    // and to the stake-out it moves the target of; the slope modes are read
    // again and the pane's values follow the record.
    void SetImplantation(CibleImplantation* record, CImplantation* implantation);
    void Show(bool show) {
        m_bVisible = show;
        if (onShow) onShow(show);
    }
    bool IsVisible() const { return m_bVisible; }
    bool IsPK() const { return m_bPK; }
    CibleImplantation* GetImplantation() const { return m_pRecord; }
    CImplantation* GetStakeOut() const { return m_pImplantation; }
    // The record edited: the bound one, or the pane's own.
    CibleImplantation& Target() { return m_pRecord ? *m_pRecord : m_own; }
    const CibleImplantation& Target() const { return m_pRecord ? *m_pRecord : m_own; }
    // How many times it was bound, for the rule that binds only a hidden pane.
    int BindingCount() const { return m_nBindings; }

    // The window's set-up: the pane's values cleared, then the controls.
    void BindFields();
    // The target moved: a bound pane shows the record as it now stands (the
    // height where the base point now is). A refresh that this one sets off
    // does nothing.
    void Refresh();
    // Which controls show, which are enabled, the buttons' faces.
    void UpdateControls();
    void UpdateFloatingChainage();
    ControlState Control(int id) const;
    Face ButtonFace(int id) const;
    // The update rule of a command; false for one the pane has no rule for.
    bool OnUpdateCommand(int id, bool& enabled) const;

    // A click (buttons, check boxes, command 4363); false for another id.
    bool OnCommand(int id);
    // An edit's change; false for another id. Nothing happens while the
    // pane refreshes its own fields, or when a field refuses its text.
    bool OnFieldChanged(int id);

    // The pane's values.
    double m_dRatioH = 0, m_dRatioV = 0;   // first slope as H / V
    double m_dDeltaZ = 0;                  // height difference
    double m_dPente = 0;                   // first slope (percent)
    double m_dAltitude = 0;                // absolute height
    double m_dRatio2H = 0, m_dRatio2V = 0; // second slope as H / V
    double m_dPente2 = 0;                  // second slope (percent)
    std::int32_t m_nModePente = kPentePourcent;
    std::int32_t m_nModePente2 = kPentePourcent;
    // Set while the pane shows its own values, so that the edits' change
    // notifications do not run the handlers.
    std::uint8_t m_bUpdating = 0;

    // --- the window -----------------------------------------------------------
    std::function<void(bool)> onShow;
    // The record's fields (1105, 4351, 4361, 1437, 4948) point at it.
    std::function<void(CibleImplantation*)> onBind;
    // Reads every field into its variable; false when one refused its text
    // (the field has shown its message).
    std::function<bool()> readFields;
    // Shows one field's variable again (0: all of them).
    std::function<void(int)> displayField;
    // The shown, enabled and face state changed.
    std::function<void()> onControlsChanged;
    // The pane goes (its window forgets it).
    std::function<void()> onDestroy;

private:
    bool Read();
    void Display(int id);
    // Several fields shown again with the updating byte set.
    void DisplayQuiet(std::initializer_list<int> ids);
    // The height difference into the record, the target recomputed and made
    // the view's current position.
    void StoreAndRecompute();
    void Recompute();
    void CentreOnTarget();
    double Distance() const { return Target().m_dDeport; }
    void SetRatioFromPercent();
    void OnPente();
    void OnDeltaZ();
    void OnAltitude();
    void OnRatio();
    void OnPente2();
    void OnRatio2();
    void OnPKCourant();
    void OnOrigineSurAxe();

    bool m_bPK;
    CibleImplantation m_own{nullptr};
    CibleImplantation* m_pRecord = nullptr;
    CImplantation* m_pImplantation = nullptr;
    bool m_bVisible = false;
    bool m_bRefreshing = false;
    int m_nBindings = 0;
};

// The next offset position of the pane's button: 2-8-4-3-5-6-7-9-2 and 10-11-10.
inline int CycleCibleKind(int kind) {
    return ImplantationPositionSuivante(kind);
}
// The record's reference point (the base the offset is measured from) for its kind.
inline void UpdateCibleReference(CibleImplantation& r) {
    ComputeBaseImplantation(r);
}
