#include "app/install/Install.h"

#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "app/install/Running.h"
#include "compute/ui/CStationView.h"
#include "fieldbook/ui/CCarnetView.h"
#include "fielddata/ui/FieldBookCommands.h"
#include "frame/CMainFrame.h"
#include "platform/gui/Ribbon.h"

#include <QIcon>
#include <QPixmap>

#include <string>

void InstallFieldBook(CKestApp& app) {
    CKestApp* self = &app;
    // The field book reads the ribbon's list chooser and search fields, and
    // has the chooser refilled after a stake-out list changed.
    CCarnetView::SetRibbonReader([self](std::uint32_t id) {
        CMainFrame* frame = self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr;
        return frame ? frame->RibbonControlText(id) : std::string();
    });
    CStationView::SetRibbonReader([self](std::uint32_t id) {
        CMainFrame* frame = self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr;
        return frame ? frame->RibbonControlText(id) : std::string();
    });
    CCarnetView::SetStakeOutListsChanged([self] {
        if (CMainFrame* frame = self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr)
            frame->FillStationCombo();
    });
    // The field book's import entries run the program's import commands.
    CCarnetView::SetImportRunner([self](std::uint32_t id) {
        return RunFieldBookCommand(id, install::RunningDocument(),
                                   self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr);
    });
    // The field book's filter button takes the caption and the picture of
    // the filter's state.
    CCarnetView::SetFilterButtonHandler([](const std::string& caption, int image) {
        CMainFrame* f = install::RunningFrame();
        platform::Ribbon* ribbon = f ? f->Ribbon() : nullptr;
        platform::RibbonButton* button = ribbon ? ribbon->FindByCommand(4201) : nullptr;
        if (!button) return;
        button->setText(QString::fromStdString(caption));
        if (const platform::RibbonCategory* category = platform::RibbonCategory::Owning(button)) {
            const QPixmap picture = category->Picture(image, button->LargeImage() >= 0);
            if (!picture.isNull()) button->setIcon(QIcon(picture));
        }
    });
}
