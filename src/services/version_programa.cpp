/*
 * Packs the build's major, minor and patch version macros into a VersionPrograma.
 */
#include "services/version_programa.h"

VersionPrograma versionPrograma()
{
    return {TRELVOX_VERSION_MAJOR, TRELVOX_VERSION_MINOR, TRELVOX_VERSION_PATCH};
}
