// What the bar tests share: a QApplication, a temporary program folder with
// an ini file, a pinned environment and engines with fixed text metrics.
#pragma once

#include "controls/bars/motor_barra.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace bars::prueba {

void asegurarAplicacion();

// Pins USERNAME, COMPUTERNAME and the database variables, and the command
// line, for the life of the object; the program folder is a fresh temporary
// folder.
class Entorno
{
public:
    Entorno();
    ~Entorno();
    std::string carpeta() const; // without a final "/"
    void escribirIni(const std::string &texto);
    void escribir(const std::string &relativa, const std::string &texto);
    void crearCarpeta(const std::string &relativa);
    // A PNG of the given size, filled with one colour.
    void crearPng(const std::string &relativa, int ancho, int alto, unsigned rgb = 0xFF0000);

private:
    QTemporaryDir dir_;
    std::vector<std::pair<std::string, std::string>> guardadas_;
};

// Engines at 15 twips per pixel, with characters 120 twips wide and lines
// 300 twips high.
std::unique_ptr<MotorBarra> utilKorvel();
std::unique_ptr<MotorBarra> tbarRep();

} // namespace bars::prueba
