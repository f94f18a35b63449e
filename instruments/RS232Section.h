// The "RS232" section: the line with which every new instrument port starts.
#pragma once

class CRS232;

// Fills the port's name and line settings (4800 baud, 8 bits, no parity, one
// stop bit, no flow control, XON 17, XOFF 19, "COM6" when the store is
// empty); the end-of-message times are left as they are.
void ReadKeyRS232(CRS232& port);
void WriteKeyRS232(const CRS232& port);
