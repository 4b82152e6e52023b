// Transfer windows that record what is written on them, in order, as
// "member=value" lines, for the tests of the FTP client and the job.
#pragma once

#include "transfer/ventanas_transferencia.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// Records each window call instead of drawing it, so a test can read back what the FTP client and
// the job wrote, and in what order.
class VentanasGrabadas : public VentanasTransferencia
{
public:
    std::vector<std::string> llamadas;

    void FrmMsgLblArchivo(const std::string &t) override { anotar("lblArchivo", t); }
    void Caption(const std::string &t) override { anotar("Caption", t); }
    void LblTitulo(const std::string &t) override { anotar("LblTitulo", t); }
    void LblInfo(const std::string &t) override { anotar("LblInfo", t); }
    void LblProgreso(const std::string &t) override { anotar("LblProgreso", t); }
    void PbMax(float v) override { anotar("pb.Max", numero(v)); }
    void PbMin(float v) override { anotar("pb.Min", numero(v)); }
    void PbValue(float v) override { anotar("pb.Value", numero(v)); }
    void UbicarNotificacion(long cerrar, int opacidad, int paso, int ancho, int alto) override
    {
        // Joins the five arguments with commas, as in "Ubicar=0,220,5,6375,2190".
        anotar("Ubicar", std::to_string(cerrar) + "," + std::to_string(opacidad) + "," + std::to_string(paso) + "," +
                             std::to_string(ancho) + "," + std::to_string(alto));
    }

    // The recorded lines of one member, in order.
    std::vector<std::string> de(const std::string &miembro) const
    {
        std::vector<std::string> out;
        // The "=" in the prefix test keeps one member from matching another whose name merely
        // starts with it; the value is whatever follows the "=".
        for (const auto &l : llamadas)
            if (l.rfind(miembro + "=", 0) == 0)
                out.push_back(l.substr(miembro.size() + 1));
        return out;
    }
    // Matches a whole line, such as "pb.Value=255", never a part of one.
    bool contiene(const std::string &linea) const
    {
        return std::find(llamadas.begin(), llamadas.end(), linea) != llamadas.end();
    }

private:
    void anotar(const std::string &miembro, const std::string &valor) { llamadas.push_back(miembro + "=" + valor); }
    // Floats go through a default stream, so 510 reads as "510" and 255.5 as "255.5", with no
    // trailing zeros.
    static std::string numero(float v)
    {
        std::ostringstream out;
        out << v;
        return out.str();
    }
};
