// The module of the geodesy engine's PROJ calls (XGeodesyProj): the point
// conversions of EPSG codes, without GDAL and the libraries it brings. The
// operations are made as GDAL's spatial references make them, so that both
// give the same values: WGS84 and the code from PROJ's database, the
// operation between them chosen by PROJ for each point among those of the
// two systems' areas, longitude first, and the height carried through the
// geocentric step of a datum shift and given back.
#include "geodesy/XGeodesyProj.h"

#include <proj.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#define KST_PROJ_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The program's PROJ folder, or empty for PROJ's own; set once, before the
// first call.
std::string g_projLib;

// PROJ's objects belong to the context they were made in, and a context to
// one thread at a time: each thread has its own, and the operations it made.
class ThreadOperations {
public:
    ThreadOperations() : m_context(proj_context_create()) {
        // PROJ's own lines go to stderr; the last one is kept for the line
        // below, the user being told of a refused code by the caller.
        if (m_context)
            proj_log_func(m_context, this, [](void* self, int, const char* text) {
                static_cast<ThreadOperations*>(self)->m_lastMessage = text ? text : "";
            });
        if (m_context && !g_projLib.empty()) {
            const char* paths[] = {g_projLib.c_str()};
            proj_context_set_search_paths(m_context, 1, paths);
        }
    }
    ~ThreadOperations() {
        for (auto& [key, pj] : m_operations)
            if (pj) proj_destroy(pj);
        if (m_context) proj_context_destroy(m_context);
    }
    ThreadOperations(const ThreadOperations&) = delete;
    ThreadOperations& operator=(const ThreadOperations&) = delete;

    // Null when the code cannot be used.
    PJ* Get(int code, bool toPlane) {
        const auto key = std::make_pair(code, toPlane);
        if (const auto it = m_operations.find(key); it != m_operations.end()) return it->second;
        m_lastMessage.clear();
        PJ* op = Make(code, toPlane);
        if (!op) std::fprintf(stderr, "geodesy: EPSG %d: %s\n", code, m_lastMessage.c_str());
        m_operations[key] = op;
        return op;
    }

private:
    PJ* Crs(int code) {
        // PROJ's alternative grid names, as GDAL's import of a code asks.
        return proj_create_from_database(m_context, "EPSG", std::to_string(code).c_str(), PJ_CATEGORY_CRS, 1,
                                         nullptr);
    }

    PJ* Make(int code, bool toPlane) {
        if (!m_context) return nullptr;
        PJ* wgs84 = Crs(4326);
        PJ* plane = Crs(code);
        PJ* op = nullptr;
        if (wgs84 && plane)
            op = toPlane ? proj_create_crs_to_crs_from_pj(m_context, wgs84, plane, nullptr, nullptr)
                         : proj_create_crs_to_crs_from_pj(m_context, plane, wgs84, nullptr, nullptr);
        proj_destroy(wgs84);
        proj_destroy(plane);
        if (!op) return nullptr;
        // Longitude and easting first, whatever the systems' own axis order.
        PJ* normalized = proj_normalize_for_visualization(m_context, op);
        proj_destroy(op);
        return normalized;
    }

    PJ_CONTEXT* m_context;
    std::string m_lastMessage;
    std::map<std::pair<int, bool>, PJ*> m_operations;
};

ThreadOperations& Operations() {
    thread_local ThreadOperations operations;
    return operations;
}

class GeodesyProjCalls final : public XGeodesyProj {
public:
    bool HasTransform(int code, bool toPlane) override { return Operations().Get(code, toPlane) != nullptr; }

    bool Transform(int code, bool toPlane, std::size_t n, double* x, double* y, double* z,
                   int* success) override {
        PJ* op = Operations().Get(code, toPlane);
        if (!op) return false;
        proj_errno_reset(op);
        proj_trans_generic(op, PJ_FWD, x, sizeof(double), n, y, sizeof(double), n, z, sizeof(double), n,
                           nullptr, 0, 0);
        // A point PROJ cannot convert comes back as HUGE_VAL.
        for (std::size_t i = 0; i < n; ++i)
            success[i] = x[i] != HUGE_VAL && y[i] != HUGE_VAL && std::isfinite(x[i]) && std::isfinite(y[i]);
        return true;
    }
};

} // namespace

KST_PROJ_MODULE_EXPORT void* KstGdalModule(const char* /*gdalData*/, const char* projLib) {
    static const bool configured = [projLib] {
        if (projLib) g_projLib = projLib;
        return true;
    }();
    (void)configured;
    static GeodesyProjCalls module;
    return static_cast<XGeodesyProj*>(&module);
}
