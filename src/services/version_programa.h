// The running program's version, as the build gives it (the project's version).
#pragma once

struct VersionPrograma
{
    int mayor = 0;
    int menor = 0;
    int revision = 0;
};

VersionPrograma versionPrograma();
