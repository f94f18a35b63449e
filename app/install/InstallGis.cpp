/*
 * Lends the street directory an opener bound to the application, which must outlive it; nonzero
 * m_nFantoir opens it immediately.
 */
#include "app/install/Install.h"

#include "app/CKestApp.h"
#include "gis/streets/XStreetDirectory.h"

void InstallGis(CKestApp& app) {
    CKestApp* self = &app;
    streets::Reset();
    streets::SetOpener([self] { return self->OpenStreetDirectory(); });
    if (self->m_options.m_nFantoir != 0) self->OpenStreetDirectory();
}

void UninstallGis() {
    streets::SetOpener(nullptr);
    streets::Reset();
}
