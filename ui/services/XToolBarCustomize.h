// "Personnalisation de la barre d'outils": the available buttons of a
// toolbar's resource beside the bar's own, with Ajouter, Supprimer, Monter,
// Descendre, Réinitialiser and Fermer. Each action goes through the bar's
// customisation notifications, so that the bar decides and, at Fermer,
// saves its arrangement.
#pragma once

#include "platform/gui/Dialog.h"
#include "ui/services/XToolBar.h"

#include <string>
#include <vector>

class QListWidget;

class XToolBarCustomize : public platform::Dialog {
public:
    static constexpr int kTemplate = 55150;
    static constexpr int kAvailable = 100, kCurrent = 101, kAdd = 102, kRemove = 103, kUp = 104, kDown = 105,
                         kReset = 106, kClose = 2;

    explicit XToolBarCustomize(XToolBar& bar, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The buttons offered, the separator first.
    const std::vector<XToolBarButton>& Available() const { return m_available; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void Fill();
    void Add();
    void Remove();
    void Move(int by);
    QListWidget* List(int id) const;
    QString TextOf(const XToolBarButton& b) const;

    XToolBar& m_bar;
    std::vector<XToolBarButton> m_available;
    std::vector<XToolBarButton> m_resource;
    std::vector<std::string> m_texts; // by resource descriptor
};
