// The box the property relays show for a failure.
#pragma once

namespace rt {
class Error;
}

namespace report_form {

// "Se ha producido el siguiente Error: " with number and description.
void showRelayError(const rt::Error &error);

} // namespace report_form
