// The demo schema behind the shared data-access object (ConfigTest), with
// TEMP and TMP pointing at a folder of the test's own, so that the files
// the sending routines leave in the temporary folder are the test's.
#pragma once

#include "config_fixture.h"

#include <optional>
#include <string>

namespace sendingtest {

class SendingTest : public configtest::ConfigTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary folder as the routines see it, with its final "/".
    std::string temporal() const { return temporal_ + "/"; }
    // A setting row of the main database.
    void ajuste(const std::string &clave, const std::string &valor, const std::string &aux = {});
    // The mail account of a test server on this machine: `usuario` and `clave`
    // on `puerto`, without TLS unless `ssl` says otherwise.
    void cuentaLocal(const std::string &usuario, const std::string &clave, int puerto, const std::string &ssl = "NO");

private:
    std::string temporal_;
    std::optional<std::string> temp_, tmp_;
};

// The lines of a text file split at CR LF (a final CR LF ends the last line).
std::vector<std::string> lineasCrLf(const std::string &path);
std::string leer(const std::string &path);
// With TRELVOX_UPDATE_GOLDEN=1, writes `texto` as the stored record `path`
// (to be reviewed in the commit) and says so: the test then compares nothing.
bool registroReescrito(const std::string &path, const std::string &texto);

// A program in `carpeta` that stands in for the desktop's opener: each run
// appends its argument count, "|" and its first argument as one line to
// `registro`. Returns the program's path.
std::string abridorQueAnota(const std::string &carpeta, const std::string &registro);

// The shell text of a stand-in for the Outlook companion: every run appends
// its arguments (one a line) after a "---" line to "llamadas" beside it,
// copies its body file to "cuerpo" and the file it was given to attach to
// "adjunto.pdf". A test may append lines of its own (how the run ends).
extern const std::string CompaneroQueAnota;

} // namespace sendingtest
