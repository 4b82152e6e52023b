/*
 * Points TEMP and TMP at a "temporal" folder inside the test's own folder for each test, and puts
 * the earlier values back afterwards, so files the sending code leaves in the temporary folder
 * land where a test can list them. Settings go into TA_CONFIGURACION one row at a time through
 * ajuste. cuentaLocal writes the six rows of a local mail account with it. The remaining helpers
 * are a stub opener, a stub companion's script text, a whole-file reader, a CR LF splitter built
 * on that reader, and a switch for rewriting stored records.
 */
#include "sending_fixture.h"

#include "environment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sendingtest {

void SendingTest::SetUp()
{
    ConfigTest::SetUp();
    temporal_ = folder_ + "/temporal";
    std::filesystem::create_directory(temporal_);
    // The earlier values are kept as optionals before being overwritten, so TearDown can give back
    // exactly what was there.
    temp_ = testsupport::variable("TEMP");
    tmp_ = testsupport::variable("TMP");
    setenv("TEMP", temporal_.c_str(), 1);
    setenv("TMP", temporal_.c_str(), 1);
}

// Undoes SetUp in reverse order: the environment first, then the base fixture.
void SendingTest::TearDown()
{
    testsupport::restore("TEMP", temp_);
    testsupport::restore("TMP", tmp_);
    ConfigTest::TearDown();
}

void SendingTest::ajuste(const std::string &clave, const std::string &valor, const std::string &aux)
{
    principal().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('" + clave + "', '" + valor +
                     "', '" + aux + "')");
}

void SendingTest::cuentaLocal(const std::string &usuario, const std::string &clave, int puerto, const std::string &ssl)
{
    ajuste("email_server", "OTRO");
    ajuste("email_usuario", usuario);
    ajuste("email_password", clave);
    ajuste("eMail_OtroServer", "127.0.0.1");
    ajuste("email_puerto", std::to_string(puerto));
    ajuste("eMail_SSL", ssl);
}

std::string abridorQueAnota(const std::string &carpeta, const std::string &registro)
{
    const std::filesystem::path abridor = std::filesystem::path(carpeta) / "abridor.sh";
    std::ofstream(abridor) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << registro << "'\n";
    // Without perm_options the permissions are replaced, leaving the owner with read, write and
    // execute.
    std::filesystem::permissions(abridor, std::filesystem::perms::owner_all);
    return abridor.string();
}

// prev trails one argument behind, so the value after "--body-file" or "--attach" is the one
// copied. The script ends without an exit line, so a test may append one.
const std::string CompaneroQueAnota = R"(#!/bin/sh
dir=$(dirname "$0")
echo --- >> "$dir/llamadas"
prev=
for a in "$@"; do
  printf '%s\n' "$a" >> "$dir/llamadas"
  if [ "$prev" = "--body-file" ]; then cp "$a" "$dir/cuerpo"; fi
  # A missing attachment is the test's to see; the run's status is the caller's.
  if [ "$prev" = "--attach" ]; then cp "$a" "$dir/adjunto.pdf" 2>/dev/null || :; fi
  prev=$a
done
)";

// Binary mode keeps CR LF pairs intact for lineasCrLf. A file that cannot be opened yields an
// empty string.
std::string leer(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool registroReescrito(const std::string &path, const std::string &texto)
{
    // Only the exact value "1" turns rewriting on.
    const char *reescribe = std::getenv("TRELVOX_UPDATE_GOLDEN");
    if (!reescribe || std::string(reescribe) != "1")
        return false;
    std::ofstream(path, std::ios::binary) << texto;
    return true;
}

// "a\r\nb\r\n" gives {"a","b"}, as does "a\r\nb". An empty file gives no lines, and a lone "\n"
// stays inside its line.
std::vector<std::string> lineasCrLf(const std::string &path)
{
    const std::string texto = leer(path);
    std::vector<std::string> lineas;
    std::size_t desde = 0;
    while (desde < texto.size()) {
        const std::size_t fin = texto.find("\r\n", desde);
        if (fin == std::string::npos) {
            lineas.push_back(texto.substr(desde));
            break;
        }
        lineas.push_back(texto.substr(desde, fin - desde));
        desde = fin + 2;
    }
    return lineas;
}

} // namespace sendingtest
