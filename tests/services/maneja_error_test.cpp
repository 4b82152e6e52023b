// The common error dialog: its box, its answer and its log line.
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/dates.h"
#include "platform/ui/scripted_dialogs.h"
#include "scratch_folder.h"
#include "services/maneja_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class Variable
{
public:
    // Saves the variable's current value, if any, before changing it, so the destructor can put it
    // back; a nullopt value removes the variable instead of setting it to an empty string.
    Variable(const char *name, const std::optional<std::string> &value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Restores the saved value, or unsets the variable if it had none, so each case in a loop
    // starts from the same environment as the one before it.
    ~Variable()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Keeps the caller's pointer rather than a copy; every use here passes a string literal, so
    // the pointer stays valid for the object's whole life.
    const char *name_;
    std::optional<std::string> old_;
};

// Each test gets its own scratch folder with "temp" and "tmp" subfolders for TEMP and TMP to point
// at, plus a scripted dialog scope that records every box and supplies the queued answers in place
// of a real dialog.
class ManejaErrorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = testsupport::newScratchFolder("maneja-error-");
        // An empty name means no scratch folder could be made; the ASSERT stops SetUp, so no test
        // runs against an empty path.
        ASSERT_FALSE(pattern.empty());
        folder_ = pattern;
        fs::create_directory(folder_ + "/temp");
        fs::create_directory(folder_ + "/tmp");
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(folder_, ec);
    }
    // Reads the whole file in binary so CR LF stays intact, and returns nullopt when the file
    // cannot be opened; tests can then tell a missing log from an empty one.
    static std::optional<std::string> leer(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Month, day and four-digit year, each zero-padded and joined by dashes: the form the log line
    // starts with. The 16-byte buffer holds the 10 characters and the terminator.
    static std::string hoy()
    {
        const rt::DateParts p = rt::Now().parts();
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", p.month, p.day, p.year);
        return text;
    }

    std::string folder_;
    ui::ScopedScriptedDialogs dialogs_;
};

TEST_F(ManejaErrorTest, RetryInCfgIsShownAnsweredAndLogged)
{
    Variable temp("TEMP", folder_ + "/temp");
    // TMP is padded with blanks to show that the folder value is trimmed before use.
    Variable tmp("TMP", "  " + folder_ + "/tmp  ");
    dialogs_->answer(vb::Retry);
    // The date is taken both before and after the call, so a run that crosses midnight still
    // matches one of the two.
    const std::string antes = hoy();
    const int respuesta = ModGlobal::ManejaError(rt::Error(5, "  Llamada no valida  ", "Modulo"), "Cfg");
    const std::string despues = hoy();

    EXPECT_EQ(respuesta, vb::Retry);
    const ui::ShownBox &box = dialogs_->last();
    // The title is the error's source, then " - " and the routine, then fixed text.
    EXPECT_EQ(box.title, "Modulo - Cfg Aviso al operador!!! - 2 ");
    // The blanks around the description are trimmed in the prompt.
    EXPECT_EQ(box.prompt, "Ha ocurrido el Siguiente Error (5) Llamada no valida");
    EXPECT_EQ(box.style, 18);

    // TEMP set: the folder is TMP's, trimmed.
    EXPECT_FALSE(fs::exists(folder_ + "/temp/KVERR.LOG"));
    const auto log = leer(folder_ + "/tmp/KVERR.LOG");
    ASSERT_TRUE(log);
    // regex_match must cover the whole file, so the log must hold exactly this one line, ended by
    // CR LF, with the answer written as a word.
    const std::regex linea(R"((\d\d-\d\d-\d{4}) \d\d:\d\d:\d\d Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error )"
                           R"(\(5\) Llamada no valida Respondio : Reintentar\r\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(*log, m, linea)) << *log;
    EXPECT_TRUE(m[1] == antes || m[1] == despues);
}

// Error number zero shows no box and returns 0, yet the log file is still created: leer returns an
// empty string, not nullopt.
TEST_F(ManejaErrorTest, ErrorZeroShowsNothingAndLeavesAnEmptyLog)
{
    Variable temp("TEMP", folder_ + "/temp");
    Variable tmp("TMP", folder_ + "/tmp");
    EXPECT_EQ(ModGlobal::ManejaError(rt::Error(0, "nada", "x"), "Cfg"), 0);
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_EQ(leer(folder_ + "/tmp/KVERR.LOG"), std::string());
}

TEST_F(ManejaErrorTest, FolderRule)
{
    struct Caso
    {
        const char *nombre;
        std::optional<std::string> temp, tmp;
        std::string carpeta; // where the log lands
    };
    // The rule shown here: a non-blank TMP wins; a blank or unset TMP falls back to TEMP; with
    // neither set, a cache folder under HOME is used.
    const Caso casos[] = {
        {"TEMP and TMP", folder_ + "/temp", folder_ + "/tmp", folder_ + "/tmp"},
        {"TEMP and a blank TMP", folder_ + "/temp", std::string("   "), folder_ + "/temp"},
        {"TEMP without TMP", folder_ + "/temp", std::nullopt, folder_ + "/temp"},
        {"TMP without TEMP", std::nullopt, folder_ + "/tmp", folder_ + "/tmp"},
        // Never the /tmp every user of the system shares: the user's own folder.
        {"neither", std::nullopt, std::nullopt, folder_ + "/casa/.cache/trelvox"},
    };
    // HOME and XDG_CACHE_HOME are fixed outside the loop, so only TEMP and TMP vary; the inner
    // Variables restore them at the end of each pass.
    Variable home("HOME", folder_ + "/casa");
    Variable cache("XDG_CACHE_HOME", std::nullopt);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Variable temp("TEMP", c.temp);
        Variable tmp("TMP", c.tmp);
        EXPECT_EQ(ModGlobal::ArchivoLogErrores(), c.carpeta + "/KVERR.LOG");
    }
}

TEST_F(ManejaErrorTest, LineFormsOfTheOtherAnswers)
{
    Variable temp("TEMP", folder_ + "/temp");
    Variable tmp("TMP", folder_ + "/tmp");
    // The answers are queued in order, one for each box shown.
    dialogs_->answer(vb::OK).answer(vb::Ignore).answer(vb::Yes);
    // No routine: two blanks between "Rutina:" and "Mensaje"; OK has no word.
    EXPECT_EQ(ModGlobal::ManejaError(rt::Error(13, "Tipos", "Src"), std::optional<long>(0)), vb::OK);
    EXPECT_EQ(dialogs_->last().title, "Src Aviso al operador!!! - 2 ");
    EXPECT_EQ(dialogs_->last().style, 0);
    // With an empty description, the prompt ends right after the number and its trailing blank.
    ModGlobal::ManejaError(rt::Error(-2147217900, "", "ADO"), "Graba");
    EXPECT_EQ(dialogs_->last().prompt, "Ha ocurrido el Siguiente Error (-2147217900) ");
    // Here the style and the routine "R" are passed as separate arguments.
    ModGlobal::ManejaError(rt::Error(1, "uno", ""), 4L + 32L, std::string("R"));

    const auto log = leer(folder_ + "/tmp/KVERR.LOG");
    ASSERT_TRUE(log);
    std::istringstream lineas(*log);
    std::string l1, l2, l3;
    std::getline(lineas, l1);
    std::getline(lineas, l2);
    std::getline(lineas, l3);
    // substr(19) skips the 10-character date, the blank and the 8-character time; getline stops at
    // LF, so each line keeps its CR.
    EXPECT_EQ(l1.substr(19), " Rutina:  Mensaje Ha ocurrido el Siguiente Error (13) Tipos Respondio : \r");
    EXPECT_EQ(l2.substr(19),
              " Rutina: - Graba Mensaje Ha ocurrido el Siguiente Error (-2147217900) Respondio : Ignorar\r");
    EXPECT_EQ(l3.substr(19), " Rutina: - R Mensaje Ha ocurrido el Siguiente Error (1) uno Respondio : Si\r");
}

// TMP names a folder that does not exist: the dialog's answer is still returned, and no folder is
// created for the log.
TEST_F(ManejaErrorTest, AnUnwritableLogNeverDisturbsTheCaller)
{
    Variable temp("TEMP", folder_ + "/temp");
    Variable tmp("TMP", folder_ + "/no/existe");
    dialogs_->answer(vb::Abort);
    EXPECT_EQ(ModGlobal::ManejaError(rt::Error(5, "x", "y"), "Cfg"), vb::Abort);
    EXPECT_FALSE(fs::exists(folder_ + "/no"));
}

} // namespace
