// What tells the two bars apart. One engine serves both: the command bar
// `UtilKorvel` and the report toolbar `TBarRep` differ only in these points.
#pragma once

namespace bars {

struct PoliticaBarra
{
    const char *nombreTipo;
    // 19 fixed slots (0 to 18) instead of slots that grow on demand.
    bool slotsFijos;
    // Attention dot and per-item check state exist (with their operations);
    // without them only "IMPRESORA" and "COMPARTIR" can be checkable.
    bool conAtencionYMarca;
    // `click` carries the caption as stored instead of the upper-cased name.
    bool clickConTitulo;
    // Caption-only arrangement (`SoloTitulo`) and the effective colours it brings.
    bool conSoloTitulo;
    // `LoadDefaultItems` loads the report set instead of the 19 standard buttons.
    bool defectoEsReportes;
    // Caption and tooltip of "COMPARTIR" in the report set.
    const char *tituloCompartir;
    // "CONSULTA" has the base icon of "CONSULTAR".
    bool iconoConsulta;
    // The report toolbar's own layout: item height from the first face, no item
    // gap, caption always under the item, one badge place, no guarded steps.
    bool disposicionReporte;

    static PoliticaBarra utilKorvel()
    {
        return {"UtilKorvel", false, true, false, true, false, "Compartir", false, false};
    }
    static PoliticaBarra tbarRep() { return {"TBarRep", true, false, true, false, true, "Mensaje", true, true}; }
};

} // namespace bars
