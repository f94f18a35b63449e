// The survey document's cell library in DGN mode: the DGN file of cells that
// its symbols are drawn from, read as a second DGN database whose models
// after the first are the cells, and the blocks made of them.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "entities/XBlock.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"

#include <cstdio>
#include <memory>

using namespace platform::drawing;

using kst::document::TellUser;

bool CKestDoc::ImportCellLibrary(const std::string& path) {
    std::unique_ptr<DgnDatabase> library;
    try {
        library = DgnReader::Read(path);
        // A V7 library keeps its cells as cells of one design model: each
        // becomes a model of its own, as the blocks expect them.
        library->MakeModelsOfCells();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bibliothèque de cellules %s : %s\n", path.c_str(), e.what());
        TellUser(FillText("Impossible d'ouvrir le fichier %s", {path}));
        return false;
    }
    m_pCellLibrary = std::shared_ptr<DgnDatabase>(library.release());
    return true;
}

void CKestDoc::LoadBlocksFromCellLibrary() {
    if (!m_pCellLibrary) return;
    DgnDatabase& library = *m_pCellLibrary;
    if (m_pDgnDatabase)
        for (DgElementId set : library.TagSets())
            library.CloneTagSet(set, *m_pDgnDatabase);
    const std::vector<DgElementId> models = library.Models();
    // The first model is the library's own design model, no cell.
    for (std::size_t i = 1; i < models.size(); ++i) {
        const auto* model = dynamic_cast<const DgModel*>(library.Lookup(models[i].GetNumber()));
        if (!model || model->ModelType() != 0) continue;
        // A block of the site of that name, not linked yet, is the cell's:
        // its references copy the cell from now on.
        if (FindBlockForDgnModel(models[i])) continue;
        auto block = std::make_unique<XBlock>();
        block->m_document = this;
        block->ReadDgnModel(models[i]);
        AddBlock(std::move(block));
    }
}
