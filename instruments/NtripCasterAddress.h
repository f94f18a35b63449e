// Where a correction stream connects again when its caster goes: what the
// caster command connected to, kept on the link so that the stream can ask
// for the same mount point with the receiver's latest position.
#pragma once

#include <string>

struct XNtripCasterAddress {
    // No host: the stream does not reconnect.
    std::string host;
    int port = 0;
    // No mount point: a plain TCP source, only connected to.
    std::string mountPoint;
    std::string user, password;
    // The maker's caster: the day's codes go before user and password, taken
    // on the day of each connection.
    bool dayCodes = false;
};
