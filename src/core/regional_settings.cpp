/*
 * A function-local static, built on first call and shared by every caller.
 */
#include "core/regional_settings.h"

namespace nimbo {

RegionalSettings& RegionalSettings::current() {
    static RegionalSettings settings;
    return settings;
}

}  // namespace nimbo
