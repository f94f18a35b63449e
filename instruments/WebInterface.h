// The web configuration page of a GNSS receiver that offers it through a
// Wi-Fi access point of its own: the tablet joins the receiver's access
// point and the page opens in the desktop's browser. The main link's
// "CMDWebInterface" line keeps the access point and the address, joined by
// "|", so that the next use proposes them again.
#pragma once

#include <string>
#include <vector>

class CAppareil;

struct XWebInterfaceTarget {
    std::string accessPoint;
    std::string address;
};

// The access point is the text before the last "|", the address the text
// after it; without a "|", the receivers' usual "unkown" and "192.168.10.1".
XWebInterfaceTarget SplitWebInterface(const std::string& command);
// Only an IPv4 address or a host name may be opened: any other text (a
// scheme, a path, a port, blanks) would let the driver file choose what the
// browser opens.
bool IsWebInterfaceAddress(const std::string& address);
// "http://" + address + "/".
std::string WebInterfaceUrl(const std::string& address);

// The names of the wireless networks that every wireless interface sees,
// one entry per interface that sees a network (so a network seen by two
// interfaces comes twice); their number.
int ListWifiNetworks(std::vector<std::string>& names);
// Joins the network of that name when an interface sees it; true when the
// tablet is on it (at once when it already was).
bool ConnectWifiAccessPoint(const std::string& name);
// A failed call of the wireless networks into the report, also shown:
// "<text> : <what the status means>".
void ReportWlanError(const char* text, int status);
// The whole command (the view's 35225) on the main link's driver object.
void OpenReceiverWebInterface(CAppareil& driver);
