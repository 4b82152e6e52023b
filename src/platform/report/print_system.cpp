// The job goes to the server as one IPP Print-Job request with the document
// in its body, so that its answer (the job's number, or the refusal and its
// reason) comes back to the caller: a queue that does not accept jobs, one
// that does not exist, a server that is not there. The request asks for
// Spanish, the language the program speaks whatever the host's locale, and
// the server words its reason in it where it can.
#include "platform/report/print_system.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/print_conversation.h"

#include <cups/cups.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace report {

namespace {

// The source of a job's error that the server left unfinished: no refusal
// of the printer's, which the caller tells apart (`cutOffByServer`).
constexpr const char *CutOffSource = "Servidor de impresión";

// Every queue the server names, on the exchange's connection; empty without
// a server to connect to.
std::vector<PrintQueue> queuesOf(PrintConversation &conversation)
{
    std::vector<PrintQueue> queues;
    http_t *http = conversation.http();
    if (!http)
        return queues;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t &d = dests[i];
        auto same = std::find_if(queues.begin(), queues.end(), [&](const PrintQueue &q) { return q.name == d.name; });
        if (same == queues.end())
            same = queues.insert(queues.end(), PrintQueue{d.name, false});
        // An instance (a queue with options of the user's own) made the
        // default makes its queue the default.
        same->isDefault = same->isDefault || d.is_default != 0;
    }
    cupsFreeDests(count, dests);
    return queues;
}

// The name's canonical decomposition, case-folded in full and decomposed
// again (folding may compose), in UTF-16; empty for a text that is not UTF-8.
std::u16string caselessKey(const std::string &name)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfd = unorm2_getNFDInstance(&status);
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, name.data(), int32_t(name.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    status = U_ZERO_ERROR;
    std::u16string text(std::size_t(length), u'\0');
    u_strFromUTF8(text.data(), length, nullptr, name.data(), int32_t(name.size()), &status);
    auto apply = [&](auto step) {
        std::u16string out(text.size() * 3 + 16, u'\0');
        status = U_ZERO_ERROR;
        int32_t n = step(out, status);
        if (status == U_BUFFER_OVERFLOW_ERROR) { // a text that grows more than that: the size it asked for
            out.assign(std::size_t(n), u'\0');
            status = U_ZERO_ERROR;
            n = step(out, status);
        }
        out.resize(U_SUCCESS(status) ? std::size_t(n) : 0);
        text = out;
    };
    apply([&](std::u16string &out, UErrorCode &st) {
        return unorm2_normalize(nfd, text.data(), int32_t(text.size()), out.data(), int32_t(out.size()), &st);
    });
    apply([&](std::u16string &out, UErrorCode &st) {
        return u_strFoldCase(out.data(), int32_t(out.size()), text.data(), int32_t(text.size()), U_FOLD_CASE_DEFAULT,
                             &st);
    });
    apply([&](std::u16string &out, UErrorCode &st) {
        return unorm2_normalize(nfd, text.data(), int32_t(text.size()), out.data(), int32_t(out.size()), &st);
    });
    return text;
}

} // namespace

std::vector<PrintQueue> printQueues()
{
    std::vector<PrintQueue> queues;
    converseWithPrintServer("Buscando las impresoras instaladas", [&](PrintConversation &conversation) {
        queues = queuesOf(conversation);
        if (conversation.gaveUp())
            throw silentServer(conversation, "no se pudo saber qué impresoras hay en este equipo");
    });
    return queues;
}

bool cutOffByServer(const rt::Error &error)
{
    return error.number() == errnum::PrintFailed && error.source() == CutOffSource;
}

bool sameQueueName(const std::string &a, const std::string &b)
{
    if (a == b)
        return true;
    const std::u16string keyA = caselessKey(a);
    return !keyA.empty() && keyA == caselessKey(b);
}

std::vector<std::string> queuesNamed(const std::vector<PrintQueue> &queues, const std::string &name)
{
    std::vector<std::string> named;
    for (const PrintQueue &q : queues) {
        if (q.name == name)
            return {q.name};
        if (sameQueueName(q.name, name))
            named.push_back(q.name);
    }
    return named;
}

namespace {

using Request = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

const char *sidesKeyword(JobOptions::Sides sides)
{
    switch (sides) {
    case JobOptions::Sides::LongEdge:
        return "two-sided-long-edge";
    case JobOptions::Sides::ShortEdge:
        return "two-sided-short-edge";
    case JobOptions::Sides::OneSided:
        break;
    }
    return "one-sided";
}

rt::Error refused(const std::string &queue, const std::string &reason)
{
    return engineError(errnum::PrintFailed, "No se pudo imprimir el reporte en " + queue + ": " + reason);
}

rt::Error cutOff(const std::string &queue, const std::string &what)
{
    return rt::Error(errnum::PrintFailed, "No se pudo imprimir el reporte en " + queue + ": " + what, CutOffSource);
}

// The job's number from the server's answer to the Print-Job, or why there
// is none. Only an error status carries the server's reason. Without an
// answer (a dropped connection, a server that died while it took the
// document, one that could not be reached again) libcups words the error
// from errno, which is often 0 by then: its text is the system's word for
// success ("Success", "Conseguido"), never the reason, so it is not shown.
int takenJob(const std::string &queue, ipp_t *answer)
{
    const ipp_status_t status = cupsLastError();
    if (!answer)
        throw cutOff(queue, "el servidor de impresión cortó la comunicación sin confirmar que tomó el trabajo; "
                            "no se cuenta como impreso");
    if (status >= IPP_STATUS_ERROR_BAD_REQUEST) {
        const char *message = cupsLastErrorString();
        throw refused(queue, message && *message ? message : ippErrorString(status));
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", unsigned(status));
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw cutOff(queue, std::string("el servidor de impresión dio una respuesta que no es ni la aceptación del "
                                        "trabajo ni un error (código ") +
                                code + ")");
    ipp_attribute_t *id = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER);
    if (!id)
        throw cutOff(queue, "el servidor de impresión no dio número al trabajo");
    return ippGetInteger(id, 0);
}

} // namespace

namespace {

// The queue's name is the last part of its address, escaped there and in
// the request's path alike: a name is never read as more of the address.
// libcups leaves "/", "?" and "#" of a name as they are (a folder, a query,
// a fragment) and cupsd takes ".." as a step up, so every byte but letters,
// digits, "-" and "_" is escaped here; cupsd reads the name back from the
// address whole.
std::string queueResource(const std::string &queue)
{
    std::string escaped;
    for (const unsigned char c : queue) {
        if ((c < 0x80 && std::isalnum(c)) || c == '-' || c == '_') {
            escaped += char(c);
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return "/printers/" + escaped;
}

// The Print-Job request of the document for the queue at `uri`.
ipp_t *printJobRequest(const std::string &uri, const std::string &title, const JobOptions &options)
{
    ipp_t *request = ippNewRequest(IPP_OP_PRINT_JOB);
    ipp_attribute_t *language = ippFindAttribute(request, "attributes-natural-language", IPP_TAG_LANGUAGE);
    if (language)
        ippSetString(request, &language, 0, "es");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    // One list, so that a name is sent once: ours replace the dialog's. The
    // operation's part (the document's format) goes first, as IPP wants.
    int count = 0;
    cups_option_t *list = nullptr;
    for (const auto &[name, value] : options.more)
        if (!name.empty() && !value.empty())
            count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    count = cupsAddOption("document-format", "application/pdf", count, &list);
    count = cupsAddOption("copies", std::to_string(std::max(options.copies, 1)).c_str(), count, &list);
    count = cupsAddOption("multiple-document-handling",
                          options.collate ? "separate-documents-collated-copies"
                                          : "separate-documents-uncollated-copies",
                          count, &list);
    if (options.sides != JobOptions::Sides::OneSided || cupsGetOption("sides", count, list))
        count = cupsAddOption("sides", sidesKeyword(options.sides), count, &list);
    if (options.reverse)
        count = cupsAddOption("outputorder", "reverse", count, &list);
    if (options.paperWidth > 0 && options.paperHeight > 0)
        if (const pwg_media_t *media = pwgMediaForSize(options.paperWidth, options.paperHeight)) {
            count = cupsRemoveOption("PageSize", count, &list);
            count = cupsAddOption("media", media->pwg, count, &list);
        }
    cupsEncodeOptions2(request, count, list, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, list, IPP_TAG_JOB);
    cupsFreeOptions(count, list);
    return request;
}

} // namespace

int submitPdf(const std::string &queue, const std::string &pdfPath, const std::string &title, const JobOptions &options)
{
    if (("ipp://localhost" + queueResource(queue)).size() >= HTTP_MAX_URI)
        throw refused(queue, "el nombre de la impresora no es válido");
    int job = 0;
    converseWithPrintServer("Enviando el reporte a " + queue, [&](PrintConversation &conversation) {
        if (!conversation.http() && conversation.gaveUp())
            throw silentServer(conversation, "no se imprimió el reporte en " + queue);
        if (!conversation.http())
            throw engineError(errnum::PrintServerSilent,
                              "No se pudo conectar con el servidor de impresión: no se imprimió el reporte en " +
                                  queue);
        // The queue the name stands for, asked on this connection before
        // the job: a server that does not answer this gets no job to print
        // once it runs again, after the operator was told it did not.
        const std::vector<PrintQueue> queues = queuesOf(conversation);
        if (conversation.gaveUp())
            throw silentServer(conversation, "no se imprimió el reporte en " + queue);
        const std::vector<std::string> named = queuesNamed(queues, queue);
        if (named.size() > 1) {
            std::string list;
            for (const std::string &n : named)
                list += (list.empty() ? "" : ", ") + n;
            throw refused(queue, "ese nombre es el de varias impresoras, en otras mayúsculas y minúsculas (" + list +
                                     "); no se sabe en cuál imprimir");
        }
        const std::string target = named.empty() ? queue : named.front();
        const std::string resource = queueResource(target);
        const std::string uri = "ipp://localhost" + resource;
        if (uri.size() >= HTTP_MAX_URI)
            throw refused(target, "el nombre de la impresora no es válido");

        // The call frees the request; the answer is ours.
        Request answer(cupsDoFileRequest(conversation.http(), printJobRequest(uri, title, options), resource.c_str(),
                                         pdfPath.c_str()),
                       &ippDelete);
        if (conversation.gaveUp())
            throw silentServer(conversation, "no se sabe si imprimirá el reporte en " + target);
        job = takenJob(target, answer.get());
    });
    return job;
}

} // namespace report
