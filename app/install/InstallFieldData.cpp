/*
 * Hands the set-up of the received-line decoders to fielddata.
 */
#include "app/install/Install.h"

#include "fielddata/ReceivedLines.h"

void InstallFieldData() {
    fielddata::InstallReceivedLineDecoders();
}
