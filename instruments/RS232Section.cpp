#include "instruments/RS232Section.h"

#include "instruments/CRS232.h"
#include "instruments/DcbKeys.h"
#include "settings/SettingsStore.h"

namespace {
const std::string kFolder = ".\\Initialisation\\RS232\\";
}

void ReadKeyRS232(CRS232& port) {
    // This section never sets parity checking: only the named links do.
    port.Dcb = instruments::ReadDcbKeys(kFolder, 4800, false);
    port.PortName = instruments::ReadPortKey(kFolder, "COM6");
}

void WriteKeyRS232(const CRS232& port) {
    instruments::WriteDcbKeys(kFolder, port.Dcb);
    WriteKeyString(kFolder + "Port", port.PortName);
}
