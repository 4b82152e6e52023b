// The job goes to the server as one IPP Print-Job request with the document
// in its body, so that its answer (the job's number, or the refusal and its
// reason) comes back to the caller: a queue that does not accept jobs, one
// that does not exist, a server that is not there. The request asks for
// Spanish, the language the program speaks whatever the host's locale, and
// the server words its reason in it where it can.
#include "platform/report/print_system.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace report {

std::vector<PrintQueue> printQueues()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<PrintQueue> queues;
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

} // namespace

int submitPdf(const std::string &queue, const std::string &pdfPath, const std::string &title,
              const JobOptions &options)
{
    // The queue's name is the last part of its address, escaped there and in
    // the request's path alike: a name is never read as more of the address.
    // libcups leaves "/", "?" and "#" of a name as they are (a folder, a
    // query, a fragment) and cupsd takes ".." as a step up, so every byte but
    // letters, digits, "-" and "_" is escaped here; cupsd reads the name back
    // from the address whole.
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
    const std::string resource = "/printers/" + escaped;
    const std::string uri = "ipp://localhost" + resource;
    if (uri.size() >= HTTP_MAX_URI)
        throw refused(queue, "el nombre de la impresora no es válido");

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
    if (options.paperWidth > 0 && options.paperHeight > 0)
        if (const pwg_media_t *media = pwgMediaForSize(options.paperWidth, options.paperHeight)) {
            count = cupsRemoveOption("PageSize", count, &list);
            count = cupsAddOption("media", media->pwg, count, &list);
        }
    cupsEncodeOptions2(request, count, list, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, list, IPP_TAG_JOB);
    cupsFreeOptions(count, list);

    // The call frees the request; the answer is ours.
    Request answer(cupsDoFileRequest(CUPS_HTTP_DEFAULT, request, resource.c_str(), pdfPath.c_str()), &ippDelete);
    const ipp_status_t status = cupsLastError();
    const std::string message = cupsLastErrorString() ? cupsLastErrorString() : "";
    if (!answer && status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        throw refused(queue, "el servidor de impresión no responde (" + message + ")");
    if (!answer || status > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw refused(queue, message.empty() ? ippErrorString(status) : message);
    ipp_attribute_t *job = ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER);
    if (!job)
        throw refused(queue, "el servidor de impresión no dio número al trabajo");
    return ippGetInteger(job, 0);
}

} // namespace report
