// A cell library of the map-sheet boxes' identification cells, written as
// a V7 file for a test site to import.
#pragma once

#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnWriter.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kst::test {

template <class T> std::unique_ptr<T> Writable() {
    auto element = std::make_unique<T>();
    element->m_writeOpens = 1;
    return element;
}
template <class T> std::unique_ptr<T> Closed(std::unique_ptr<T> element) {
    element->m_writeOpens = 0;
    element->m_changed = false;
    return element;
}

struct CellLayout {
    const char* name;
    double width, height; // library units, from the cell's origin up and to the right
    int texts;
};
// The identification cells as wide as the strip along the sheet needs them
// at scale 2 (file 12.2, localisation 18); the frame reaches down from its
// origin over a 1/200 sheet.
inline const CellLayout kCells[] = {{"CADA1C", 70, -50, 0}, {"IDFICH", 6.1, 5, 10},  {"IDLOC", 9, 5, 13},
                                    {"IDFDP", 20, 5, 13},   {"IDELE", 20, 5, 15},    {"IDGAZ", 20, 5, 21},
                                    {"IDAUT", 20, 5, 9},    {"IDVOIE", 10, 1.2, 25}, {"RACSEC", 1, 1, 0},
                                    {"FNORD", 1, 2, 0}};

// A V7 cell library holding the cells given, each placed away from the others.
inline void WriteLibrary(const std::filesystem::path& path, const std::vector<CellLayout>& cells) {
    platform::drawing::DgnDatabase db;
    double at = 0;
    for (const CellLayout& layout : cells) {
        auto cell = Writable<platform::drawing::DgCellHeader2d>();
        cell->SetName(layout.name);
        cell->SetOrigin({at, 0, 0});
        const platform::drawing::DgElementId header =
            db.AddElement(db.DefaultModelId(), Closed(std::move(cell)));
        auto frame = Writable<platform::drawing::DgShape2d>();
        frame->SetVertices({{at, 0, 0},
                            {at + layout.width, 0, 0},
                            {at + layout.width, layout.height, 0},
                            {at, layout.height, 0},
                            {at, 0, 0}});
        db.AddComponent(header, Closed(std::move(frame)));
        for (int i = 1; i <= layout.texts; ++i) {
            auto text = Writable<platform::drawing::DgText2d>();
            text->SetText("T" + std::to_string(i));
            platform::drawing::DgTextProperties props;
            props.origin = {at + 0.1, 0.1, 0};
            props.height = props.length = 0.01;
            text->SetTextProperties(props);
            db.AddComponent(header, Closed(std::move(text)));
        }
        at += 1000;
    }
    platform::drawing::DgnWriter::Write(db, path);
}

} // namespace kst::test
