#include "app/install/Install.h"

#include "app/XCadApp.h"
#include "building/ui/BuildingAsks.h"
#include "building/ui/CMetresView.h"
#include "document/CKestDoc.h"
#include "document/XNameList.h"
#include "entities/ui/CBlockLookup.h"
#include "fieldbook/ui/CCarnetView.h"
#include "platform/gui/FileDialog.h"

#include <string>
#include <vector>

// The names a criterion's pickers offer and the folders of the quantities
// commands, from the current document and the application's settings.
void InstallBuilding() {
    struct Names : XNameList {
        std::vector<std::string> names;
        bool IsListBox() const override { return true; }
        void AddName(const std::string& name) override { names.push_back(name); }
        int TextWidth(const std::string&) const override { return 0; }
        void SetDropDownWidth(int) override {}
    };
    auto current = [] { return dynamic_cast<CKestDoc*>(XEntityDocument::GetCurrent()); };
    XCriterionNamePickers& pickers = CriterionNamePickers();
    pickers.layers = [current] {
        Names list;
        if (CKestDoc* doc = current()) doc->FillLayerList(list);
        return list.names;
    };
    pickers.lineTypes = [current] {
        Names list;
        if (CKestDoc* doc = current()) doc->FillLineTypeList(list);
        return list.names;
    };
    pickers.block = [current](QWidget* parent) {
        CKestDoc* doc = current();
        return doc ? ChooseBlock(*doc, {}, parent) : std::string();
    };
    CMetresView::Services& services = CMetresView::CommandServices();
    services.modelFolder = [] { return XCadApp::GetModelesPath(); };
    services.configFolder = [] { return XCadApp::GetConfigPath(); };
    services.searchText = [] { return CCarnetView::SearchText(); };
    services.openLigneTypes = [](QWidget* parent, const std::string& folder) {
        platform::OpenFileRequest request;
        request.filter = "Métrés (*.lty)|*.lty||";
        request.folder = folder;
        request.defaultSuffix = "lty";
        return platform::AskOpenFile(parent, request).value_or(std::string());
    };
}
