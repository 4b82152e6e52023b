/*
 * Data-layer source whose acceso() returns ventana() from the forms header that data/acceso.h
 * pulls in through a macro.
 */
#include "data/acceso.h"
int acceso() { return ventana(); }
