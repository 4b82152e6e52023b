// The temporary file name of an export for sending: the folder chosen from
// TEMP and TMP, the time-of-day name, the extension's point and the removal
// of an earlier file of that name.
#include "scratch_folder.h"
#include "sending/email_aux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Each test gets two fresh scratch folders, one for TEMP and one for TMP, and puts the environment
// back afterwards, so cases can set and unset both variables freely.
class NombreTemporal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only variables that were set are saved; TearDown unsets both and restores just these
        // pairs, so one that was unset before stays unset.
        for (const char *n : {"TEMP", "TMP"})
            if (const char *v = std::getenv(n))
                previos_.emplace_back(n, v);
        std::string a = testsupport::newScratchFolder("email-aux-a-");
        std::string b = testsupport::newScratchFolder("email-aux-b-");
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        temp_ = a;
        tmp_ = b;
    }
    void TearDown() override
    {
        unsetenv("TEMP");
        unsetenv("TMP");
        for (const auto &[n, v] : previos_)
            setenv(n.c_str(), v.c_str(), 1);
        // The error_code overload keeps removal from throwing if a folder is already gone.
        std::error_code ec;
        fs::remove_all(temp_, ec);
        fs::remove_all(tmp_, ec);
    }
    std::vector<std::pair<std::string, std::string>> previos_;
    std::string temp_, tmp_;
};

TEST_F(NombreTemporal, FolderNameAndExtension)
{
    struct Caso
    {
        std::optional<std::string> temp, tmp;
        const char *prefijo;
        const char *extension;
        // esperado is a regular expression matched against the whole path, hence the escaped
        // points.
        std::string esperado; // a pattern
    };
    // Matches a six-digit hhnnss name such as 093015, digit by digit.
    const std::string hora = "[0-2][0-9][0-5][0-9][0-5][0-9]";
    // A blank TMP such as two spaces falls back to TEMP, and an extension without its point gets
    // one.
    const Caso casos[] = {
        // TMP is taken only when TEMP is set.
        {temp_, tmp_, "", ".RPT", tmp_ + "/" + hora + "\\.RPT"},
        {temp_, std::nullopt, "", ".RPT", temp_ + "/" + hora + "\\.RPT"},
        {temp_, std::string("  "), "", "RPT", temp_ + "/" + hora + "\\.RPT"},
        {temp_, tmp_, "informe", "pdf", tmp_ + "/informe\\.pdf"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado);
        // Both are cleared first so one case's variables never reach the next.
        unsetenv("TEMP");
        unsetenv("TMP");
        if (c.temp)
            setenv("TEMP", c.temp->c_str(), 1);
        if (c.tmp)
            setenv("TMP", c.tmp->c_str(), 1);
        const std::string ruta = eMailAux::NombreArchivoTemporal(c.prefijo, c.extension);
        EXPECT_TRUE(std::regex_match(ruta, std::regex(c.esperado))) << ruta;
    }
}

TEST_F(NombreTemporal, AnEarlierFileOfThatNameIsDeleted)
{
    setenv("TEMP", temp_.c_str(), 1);
    unsetenv("TMP");
    const std::string ruta = temp_ + "/viejo.RPT";
    // The unnamed stream closes at the end of the statement, so the file is written before the
    // check.
    std::ofstream(ruta) << "x";
    ASSERT_TRUE(fs::exists(ruta));
    EXPECT_EQ(eMailAux::NombreArchivoTemporal("viejo", ".RPT"), ruta);
    EXPECT_FALSE(fs::exists(ruta));
}

} // namespace
