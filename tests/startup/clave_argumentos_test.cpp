// The command-line password is wiped from the process's argument memory,
// as the process list shows it; every other key stays readable.
#include "startup/clave_argumentos.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The arguments in one block, separated by NULs, as the system lays them out.
struct Argumentos
{
    explicit Argumentos(const std::vector<std::string> &lista)
    {
        for (const std::string &a : lista) {
            inicio.push_back(bloque.size());
            bloque.insert(bloque.end(), a.begin(), a.end());
            bloque.push_back('\0');
        }
        for (std::size_t en : inicio)
            argv.push_back(bloque.data() + en);
    }
    std::string texto() const
    {
        std::string out(bloque.begin(), bloque.end());
        for (char &c : out)
            if (c == '\0')
                c = '|';
        return out;
    }
    std::vector<char> bloque;
    std::vector<std::size_t> inicio;
    std::vector<char *> argv;
};

TEST(ClaveArgumentos, TheValueIsWipedWhereverItStands)
{
    struct Caso
    {
        std::vector<std::string> argumentos;
        const char *esperado;
    };
    const Caso casos[] = {
        {{"trelvox", "@Server=sqlite:/d;@DbName=DEMO;@Password=s3creta;@Caja=1"},
         "trelvox|@Server=sqlite:/d;@DbName=DEMO;@Password=*******;@Caja=1|"},
        // Split by the shell at its blanks: the value runs into the next argument.
        {{"trelvox", "@server=x;", "@PASSWORD=", "s3creta;", "@Caja=1"},
         "trelvox|@server=x;|@PASSWORD=|*******;|@Caja=1|"},
        // The last key, without ";".
        {{"trelvox", "@DbName=DEMO;@password= clave larga"}, "trelvox|@DbName=DEMO;@password= ***** *****|"},
        // Nothing to wipe; an empty value stays empty.
        {{"trelvox", "@DbName=DEMO;@Password=;@Caja=1"}, "trelvox|@DbName=DEMO;@Password=;@Caja=1|"},
        {{"trelvox"}, "trelvox|"},
    };
    for (const Caso &c : casos) {
        Argumentos a(c.argumentos);
        ModGlobal::OcultaClaveEnArgumentos(int(a.argv.size()), a.argv.data());
        EXPECT_EQ(a.texto(), c.esperado);
    }
}

TEST(ClaveArgumentos, TheProcessListNoLongerShowsIt)
{
    const std::string orden =
        std::string(SONDA_ARGUMENTOS) + " '@Server=sqlite:/d;@DbName=DEMO;@Password=s3creta;@Caja=1'";
    FILE *salida = popen(orden.c_str(), "r");
    ASSERT_NE(salida, nullptr);
    std::string texto;
    std::array<char, 256> trozo{};
    while (std::fgets(trozo.data(), int(trozo.size()), salida))
        texto += trozo.data();
    EXPECT_EQ(pclose(salida), 0);
    EXPECT_EQ(texto.find("s3creta"), std::string::npos) << texto;
    EXPECT_NE(texto.find("@DbName=DEMO;@Password=*******;@Caja=1"), std::string::npos) << texto;
}

} // namespace
