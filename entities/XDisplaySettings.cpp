/*
 * Hands out the one settings record, built at first use.
 */
#include "entities/XDisplaySettings.h"

XDisplaySettings& XDisplaySettings::Current() {
    static XDisplaySettings settings;
    return settings;
}
