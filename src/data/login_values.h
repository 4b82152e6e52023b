// The values of the logged user that the data-access object reads and the
// start-up writes: the start-up sits above this layer, so the values live here
// and it fills them.
#pragma once

#include <string>

namespace data {

struct LoginValues
{
    std::string gUsuarioLogeado;      // the application user
    std::string gPasswordLogeado;     // that user's password, as typed or stored
    bool gSSConfidencialidad = false; // the journal goes through its restricted view too
    std::string gPuesto;              // the workstation given at start
    std::string gModo;                // the run mode given at start
    std::string gCaja;                // the cash box given at start
    std::string gConnStringODBC;      // the ODBC connection text given at start
    long gIdControlAcceso = 0;        // ID of this run's row in the access log; 0 until written
};

// The one set of the program.
LoginValues &loginValues();

} // namespace data
