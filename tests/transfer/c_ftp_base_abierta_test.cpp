// A local file that is one of the files of a database the program has open
// is neither sent (an upload, the whole folder's job) nor written over by a
// download, nor removed when that download fails: the client refuses it with
// the database named, nothing reaches the server, the database keeps its
// rows and the locks the data layer holds on it.
#include "c_ftp_fixture.h"

#include "held_database.h"
#include "process_locks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

bool tiene(const std::vector<std::string> &lista, const std::string &nombre)
{
    return std::find(lista.begin(), lista.end(), nombre) != lista.end();
}

TEST_F(CFtpTest, ADatabasesFileTheProgramHasOpenIsNeitherSentNorWrittenOverNorRemoved)
{
    testsupport::HeldDatabase abierta(directorio, "DEMO");
    const std::string base = abierta.file();
    ASSERT_EQ(testsupport::missingDatabaseLocks(::getpid(), base), "");
    const auto tamano = fs::file_size(base);

    cFTP cliente = conectado();
    for (const std::string &local : {base, base + "-wal"}) {
        SCOPED_TRACE(local);
        EXPECT_FALSE(cliente.FTPUploadFile(local, "subido.db"));
        EXPECT_NE(cliente.GetLastErrorMessage().find("es de la base de datos"), std::string::npos)
            << cliente.GetLastErrorMessage();
        EXPECT_FALSE(cliente.SimpleFTPPutFile(local, "subido.db"));
        EXPECT_NE(cliente.GetLastErrorMessage().find("es de la base de datos"), std::string::npos)
            << cliente.GetLastErrorMessage();
        EXPECT_FALSE(tiene(listaRaiz(), "subido.db"));
    }

    escribirRemoto("otro.db", "lo que el servidor tiene");
    dialogos->answerFor("ftpdownloadfile", vb::Abort);
    EXPECT_FALSE(cliente.FTPDownloadFile(base, "otro.db"));
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_NE(dialogos->shown().back().prompt.find("es de la base de datos"), std::string::npos)
        << dialogos->shown().back().prompt;
    EXPECT_FALSE(cliente.SimpleFTPGetFile(base + "-journal", "otro.db"));
    EXPECT_FALSE(fs::exists(base + "-journal"));

    ASSERT_TRUE(fs::exists(base)) << "the failed download removed the database";
    EXPECT_EQ(fs::file_size(base), tamano);
    EXPECT_EQ(testsupport::missingDatabaseLocks(::getpid(), base), "");
    EXPECT_EQ(abierta.addNote(), 2);
}

} // namespace
