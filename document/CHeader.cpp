#include "document/CHeader.h"

#include "settings/MeasuringAidSections.h"

CHeader::CHeader() {
    ReadKeyEcartTypeApp(m_dEcartTypeApp);
}
