/*
 * Keeps one process-wide ProviderSettings, built on first use and shared by every caller.
 */
#include "platform/adodb/provider_settings.h"

namespace adodb {

ProviderSettings &providerSettings()
{
    static ProviderSettings settings;
    return settings;
}

} // namespace adodb
