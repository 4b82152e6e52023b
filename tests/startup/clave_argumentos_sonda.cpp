// Runs the program's wiping of the command-line password on its own
// arguments, then prints what the process list shows of them.
#include "startup/clave_argumentos.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char **argv)
{
    ModGlobal::OcultaClaveEnArgumentos(argc, argv);
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string texto((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    for (char &c : texto)
        if (c == '\0')
            c = '\n';
    std::cout << texto;
    return 0;
}
