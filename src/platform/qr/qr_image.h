// QR codes drawn into PNG files (libqrencode for the code, Qt for the image),
// in place of the outside drawing component the printed vouchers used.
#pragma once

#include <string>

namespace qr {

// Draws `text` (as bytes, error correction M) into a PNG at `file`, `scale`
// pixels a module and a quiet zone of four modules. False when the text does
// not fit a QR code or the file cannot be written.
bool writePng(const std::string &text, const std::string &file, int scale = 4);

// Standard Base64 (with "=" padding) of the bytes of `bytes`.
std::string base64(const std::string &bytes);

} // namespace qr
