// The numbers a page must print whole, told from the texts themselves and
// not from the layout's own marks: a voucher's number ("CBFP 0002-00001164A",
// "RM 000100001234A"), a cheque's or an account's number in a cell of its
// own, and the account code or voucher number inside a group's label
// ("Total 110301001 Sanitarios Juárez"). A name may be cut, a number never.
#pragma once

#include "platform/report/rendered_document.h"

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace reportstest {

// A cell's whole text is a document's number.
bool nombraDocumento(const std::string &text);
// The numbers a label shows: voucher numbers and runs of six digits or more.
std::vector<std::string> numerosEn(const std::string &label);

// Every number of the document that is not drawn whole, as planned for the
// page (what the preview, the printer and the PDF draw), one text per place:
// "page 3 line 12: "CBFP 0002-00001164A" drawn "CBFP 0002-0000116…"".
std::vector<std::string> numerosCortados(const report::RenderedDocument &doc);

// A number put in place of one of the document's, and the page it is on.
struct NumeroPuesto
{
    std::size_t pagina = 0;
    std::string texto;
};

// The document with each document's number replaced by a generated one of
// the longest shape its kind can print (voucher kinds of six letters, four
// digits of point of sale, eight of number and a letter; cheque and account
// numbers of twelve digits), and the number in each group's label likewise,
// with a long name after it or, for an account's code, at random before it;
// the layout fitted again. `puestos` gets every number put, with its page.
report::RenderedDocument conNumerosLargos(const report::RenderedDocument &doc, std::mt19937 &azar,
                                          std::vector<NumeroPuesto> &puestos);

} // namespace reportstest
