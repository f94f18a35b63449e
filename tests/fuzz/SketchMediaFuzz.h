// The document that the sketch and multimedia records are read into and
// written from: two layers, line types and six observations, mirrored nowhere.
#pragma once

#include "building/CReseau.h"
#include "building/shares/CTantieme.h"
#include "building/sketch/CReseauDocument.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "media/multimedia/XMultimedia.h"
#include "tests/entities/EntityFixture.h"

#include <memory>
#include <vector>

namespace kst::fuzz {

class SketchMediaDocument : public kst::test::FakeDocument, public CViseeDocument, public CReseauDocument {
public:
    SketchMediaDocument() {
        for (int i = 0; i < 6; ++i) {
            visees.push_back(std::make_unique<CVisee>());
            visees.back()->m_dXpt = 10.0 * i;
        }
    }
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return i < visees.size() ? visees[i].get() : nullptr; }
    CReseau* GetCurReseau() const override { return current; }
    void SetCurReseau(CReseau* network) override { current = network; }
    platform::ArchiveDocument* ForArchive() { return static_cast<CViseeDocument*>(this); }

    std::vector<std::unique_ptr<CVisee>> visees;
    CReseau* current = nullptr;
};

// The first byte of an input chooses the record: 0 a network, 1 a
// multimedia object, 2 a shares table.
enum class SketchRecord : std::uint8_t { Network = 0, Multimedia = 1, Shares = 2 };

} // namespace kst::fuzz
