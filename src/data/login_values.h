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
};

// The one set of the program.
LoginValues &loginValues();

} // namespace data
