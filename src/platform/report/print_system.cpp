// The job goes to the server as one IPP Print-Job request with the document
// in its body, so that its answer (the job's number, or the refusal and its
// reason) comes back to the caller: a queue that does not accept jobs, one
// that does not exist, a server that is not there. The request asks for
// Spanish, the language the program speaks whatever the host's locale, and
// the server words its reason in it where it can.
//
// The answer is read here, not by libcups's cupsDoFileRequest, which drops
// an answer cut short whole: a job number that came before the cut is the
// server's word that it took the job, and is kept. The rest of that call is
// libcups's own: cupsSendRequest sends the request (asking for "100
// Continue", answering credentials and encryption asked before the
// document), and what the server asks after the document is answered as
// cupsGetResponse answers it, with cupsDoAuthentication and a new
// connection (sendUntilAnswered).
#include "platform/report/print_system.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/print_conversation.h"
#include "platform/utility/named_files.h"

#include <cups/cups.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace report {

namespace {

// The source of a job's error that the server left unfinished: no refusal
// of the printer's, which the caller tells apart (`cutOffByServer`).
constexpr const char *CutOffSource = "Servidor de impresión";
// The source of a job that may print or not (`outcomeUnknown`).
constexpr const char *UnknownOutcomeSource = "Servidor de impresión, trabajo enviado";
// Why a job may print or not, once the server cut its answer short.
constexpr const char *CutAfterTheJob =
    "El trabajo se envió entero y el servidor de impresión cortó la comunicación sin terminar de responder";

// A queue as the server lists it, or one of its instances (the queue with
// options of the user's own, made with lpoptions): "queue/instance", the
// name print commands and the desktop's print dialogs take.
struct Destination
{
    std::string name;
    std::string queue;
    bool isDefault = false;
    // The instance's options, or the user's own for the queue, with what
    // the server tells of it; a job on it carries those it does not set.
    std::vector<std::pair<std::string, std::string>> options;
    // The destination's own address ("printer-uri-supported": a class is
    // under /classes/, where its own policy stands); "" for a printer the
    // print library found on the network and has no queue for yet.
    std::string uri;
};

// Every queue and instance the server names, on the exchange's connection;
// empty without a server to connect to.
std::vector<Destination> destinationsOf(PrintConversation &conversation)
{
    std::vector<Destination> destinations;
    http_t *http = conversation.http();
    if (!http)
        return destinations;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t &d = dests[i];
        Destination destination{d.instance ? std::string(d.name) + "/" + d.instance : std::string(d.name),
                                d.name,
                                d.is_default != 0,
                                {},
                                {}};
        for (int o = 0; o < d.num_options; ++o)
            destination.options.emplace_back(d.options[o].name, d.options[o].value);
        if (const char *uri = cupsGetOption("printer-uri-supported", d.num_options, d.options))
            destination.uri = uri;
        destinations.push_back(std::move(destination));
    }
    cupsFreeDests(count, dests);
    return destinations;
}

// Why the server gave no list of its printers, when it wants credentials
// for it: the password window left, a password refused, or a user it does
// not show its printers to. Nothing when the list came or nothing asked.
std::optional<std::string> listRefusal(PrintConversation &conversation)
{
    const PasswordAsk &password = conversation.password();
    if (password.cancelled())
        return "el servidor de impresión pide usuario y contraseña para dar la lista de sus impresoras y no se dieron";
    if (password.refused())
        return "el servidor de impresión pide usuario y contraseña para dar la lista de sus impresoras y no aceptó los "
               "que se dieron";
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return "el servidor de impresión pide usuario y contraseña para dar la lista de sus impresoras";
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return "el servidor de impresión no da la lista de sus impresoras a este usuario";
    default:
        return std::nullopt;
    }
}

// The list's refusal in the operator's words: nothing was printed.
rt::Error listRefused(const std::string &why)
{
    std::string text = "No se pudo saber qué impresoras hay: " + why + "; no se imprimió nada";
    return engineError(errnum::PrintFailed, text);
}

std::vector<PrintQueue> queuesOf(const std::vector<Destination> &destinations)
{
    std::vector<PrintQueue> queues;
    for (const Destination &d : destinations)
        queues.push_back({d.name, d.isDefault});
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
        queues = queuesOf(destinationsOf(conversation));
        if (conversation.gaveUp())
            throw silentServer(conversation, "no se pudo saber qué impresoras hay en este equipo");
        // A refusal is no workstation without printers.
        if (queues.empty())
            if (const std::optional<std::string> why = listRefusal(conversation))
                throw listRefused(*why);
    });
    return queues;
}

void readyThisThreadForQtPrinting(const std::function<void()> &startQt)
{
    static std::once_flag started;
    std::call_once(started, [&] {
        std::thread aside([&] {
            // Never a socket: libcups on this thread connects to no server.
            cupsSetServer("/dev/null");
            startQt();
        });
        aside.join();
    });
    installPasswordAnswer();
}

bool cutOffByServer(const rt::Error &error)
{
    return error.number() == errnum::PrintFailed && error.source() == CutOffSource;
}

bool outcomeUnknown(const rt::Error &error)
{
    return error.number() == errnum::PrintServerSilent && error.source() == UnknownOutcomeSource;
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

// A job handed to the server whole, or nearly, whose outcome the server did
// not tell: `why` it did not, and that it may print. The one wording of it.
rt::Error unknownOutcome(const std::string &why, const std::string &queue)
{
    return rt::Error(errnum::PrintServerSilent, why + ": no se sabe si imprimirá el reporte en " + queue,
                     UnknownOutcomeSource);
}

// What came of the server's answer to a Print-Job (the IPP message after
// the HTTP headers), however much of it came: each part only once it came
// whole.
struct JobAnswer
{
    std::optional<int> status; // the status code
    std::optional<int> job;    // the job's number ("job-id")
    std::string message;       // "status-message"
    bool whole = false;        // up to its end
};

int bigEndian(const std::vector<unsigned char> &bytes, std::size_t at, std::size_t size)
{
    int value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = int(unsigned(value) << 8 | bytes[at + i]);
    return value;
}

// The message is its version and status code (two bytes each), the
// request's number (four), then groups of attributes: a group opens with a
// tag below 0x10 (0x03 ends the message), an attribute's value is its tag,
// the name's length and the name, the value's length and the value (a name
// of length 0 is one more value of the attribute before). Collections and
// extended tags take the same shape.
JobAnswer readJobAnswer(const std::vector<unsigned char> &bytes)
{
    JobAnswer answer;
    if (bytes.size() < 4)
        return answer;
    answer.status = bigEndian(bytes, 2, 2);
    std::string name;
    for (std::size_t at = 8; at < bytes.size();) {
        const unsigned char tag = bytes[at];
        if (tag == IPP_TAG_END) {
            answer.whole = true;
            break;
        }
        if (tag < 0x10) {
            ++at;
            continue;
        }
        if (at + 3 > bytes.size())
            break;
        const std::size_t nameLength = std::size_t(bigEndian(bytes, at + 1, 2));
        const std::size_t valueAt = at + 3 + nameLength + 2;
        if (valueAt > bytes.size())
            break;
        const std::size_t valueLength = std::size_t(bigEndian(bytes, valueAt - 2, 2));
        if (valueAt + valueLength > bytes.size())
            break;
        if (nameLength > 0)
            name.assign(bytes.begin() + long(at + 3), bytes.begin() + long(at + 3 + nameLength));
        if (name == "job-id" && tag == IPP_TAG_INTEGER && valueLength == 4 && !answer.job)
            answer.job = bigEndian(bytes, valueAt, 4);
        if (name == "status-message" && tag == IPP_TAG_TEXT)
            answer.message.assign(bytes.begin() + long(valueAt), bytes.begin() + long(valueAt + valueLength));
        at = valueAt + valueLength;
    }
    return answer;
}

// The job's number from the server's answer, or why there is none. Only an
// error status carries the server's reason, in its own words when it gave
// them. An answer cut before the job's number leaves the job's fate unknown:
// the server had it all.
int takenJob(const std::string &queue, const JobAnswer &answer, const std::string &cut)
{
    if (answer.status && *answer.status >= IPP_STATUS_ERROR_BAD_REQUEST)
        throw refused(queue, !answer.message.empty() ? answer.message
                                                     : ippErrorString(static_cast<ipp_status_t>(*answer.status)));
    if (answer.status && *answer.status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", unsigned(*answer.status));
        throw cutOff(queue, std::string("el servidor de impresión dio una respuesta que no es ni la aceptación del "
                                        "trabajo ni un error (código ") +
                                code + ")");
    }
    if (answer.job)
        return *answer.job;
    if (answer.whole)
        throw cutOff(queue, "el servidor de impresión no dio número al trabajo");
    throw unknownOutcome(cut, queue);
}

// The HTTP status of the server's answer, its headers read; HTTP_STATUS_ERROR
// when the connection failed before they were all there.
http_status_t answerStatus(http_t *http)
{
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE && httpGetState(http) != HTTP_STATE_WAITING)
        status = httpUpdate(http);
    return status;
}

// Sends the Print-Job request with the document after it. Whether all of it
// went out, and the HTTP status the server may have given meanwhile
// (HTTP_STATUS_CONTINUE when it said nothing, HTTP_STATUS_ERROR when the
// connection failed); the error of the document's file, if it failed.
struct Sent
{
    bool whole = false;
    http_status_t status = HTTP_STATUS_ERROR;
    int fileError = 0;
};

Sent sendJob(http_t *http, ipp_t *request, const std::string &resource, int document)
{
    Sent sent;
    struct stat info = {};
    if (::fstat(document, &info) != 0) {
        sent.fileError = errno;
        return sent;
    }
    sent.status = cupsSendRequest(http, request, resource.c_str(), ippLength(request) + std::size_t(info.st_size));
    if (sent.status != HTTP_STATUS_CONTINUE || ippGetState(request) != IPP_STATE_DATA)
        return sent;
    char buffer[32768];
    ssize_t n = 0;
    while ((n = ::read(document, buffer, sizeof buffer)) > 0)
        if ((sent.status = cupsWriteRequestData(http, buffer, std::size_t(n))) != HTTP_STATUS_CONTINUE) {
            // A server that stops taking the document may have said why
            // before it closed (a job larger than it takes).
            if (sent.status == HTTP_STATUS_ERROR)
                if (const http_status_t told = answerStatus(http); told != HTTP_STATUS_CONTINUE)
                    sent.status = told;
            return sent;
        }
    sent.whole = n == 0;
    sent.fileError = n < 0 ? errno : 0;
    return sent;
}

// The body of the answer, as much of it as came.
std::vector<unsigned char> answerBody(http_t *http)
{
    std::vector<unsigned char> body;
    char buffer[4096];
    for (ssize_t n; (n = httpRead2(http, buffer, sizeof buffer)) > 0;)
        body.insert(body.end(), buffer, buffer + n);
    return body;
}

// Why the server took no job for want of credentials, in the operator's
// words: the password window left, a password the server refused, or a
// server that wants what this program cannot give.
rt::Error notAuthorized(PrintConversation &conversation, const std::string &queue)
{
    const PasswordAsk &password = conversation.password();
    if (password.refused())
        return refused(queue, "el servidor de impresión no aceptó el usuario y la contraseña; no se imprimió");
    if (password.cancelled())
        return refused(queue, "no se dio la contraseña que pide el servidor de impresión; no se imprimió");
    return refused(queue, "el servidor de impresión no autorizó el trabajo a este usuario; no se imprimió");
}

// How many times a job is sent, at most, to a server that asks for
// credentials or encryption each time: libcups bounds its own tries, and
// each password the operator types costs two.
constexpr int MostRounds = 24;

// Sends the job until the server answers it: a server that wants
// credentials (its policy's answer comes only after the whole job) or an
// encrypted connection is answered as libcups answers it, and the job sent
// again whole, on a connection made again; the server took none of it
// before. The job's number once the answer brings it.
int sendUntilAnswered(PrintConversation &conversation, ipp_t *request, const std::string &resource, int document,
                      const std::string &queue)
{
    http_t *http = conversation.http();
    for (int round = 0; round < MostRounds; ++round) {
        if (::lseek(document, 0, SEEK_SET) != 0)
            throw refused(queue,
                          std::string("no se pudo leer el documento del trabajo (") + std::strerror(errno) + ")");
        const Sent sent = sendJob(http, request, resource, document);
        if (sent.fileError != 0)
            throw refused(queue, std::string("no se pudo leer el documento del trabajo (") +
                                     std::strerror(sent.fileError) + ")");
        if (conversation.gaveUp())
            throw unknownOutcome(silenceOf(conversation), queue);
        http_status_t status = sent.status;
        if (status == HTTP_STATUS_CONTINUE && sent.whole)
            status = answerStatus(http);
        if (status == HTTP_STATUS_OK) {
            const JobAnswer answer = readJobAnswer(answerBody(http));
            return takenJob(queue, answer, conversation.gaveUp() ? silenceOf(conversation) : CutAfterTheJob);
        }
        if (conversation.gaveUp())
            throw unknownOutcome(silenceOf(conversation), queue);
        switch (status) {
        case HTTP_STATUS_UNAUTHORIZED:
            httpFlush(http);
            if (cupsDoAuthentication(http, "POST", resource.c_str()) != 0)
                throw notAuthorized(conversation, queue);
            break;
        case HTTP_STATUS_UPGRADE_REQUIRED:
            httpFlush(http);
            break;
        case HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED: // libcups's, for an answer before the document
            throw notAuthorized(conversation, queue);
        case HTTP_STATUS_FORBIDDEN:
            throw refused(queue, "el servidor de impresión no permite a este usuario imprimir en esa impresora; no se "
                                 "imprimió");
        case HTTP_STATUS_REQUEST_TOO_LARGE:
            throw refused(queue, "el trabajo es más grande de lo que acepta el servidor de impresión; no se imprimió");
        default:
            if (status == HTTP_STATUS_ERROR && sent.whole)
                throw unknownOutcome(CutAfterTheJob, queue);
            if (status == HTTP_STATUS_ERROR || status == HTTP_STATUS_CONTINUE)
                throw cutOff(queue, "el servidor de impresión cortó la comunicación sin confirmar que tomó el trabajo; "
                                    "no se cuenta como impreso");
            throw refused(queue, "el servidor de impresión no tomó el trabajo (respuesta HTTP " +
                                     std::to_string(int(status)) + ")");
        }
        if (!conversation.reconnect() ||
            (status == HTTP_STATUS_UPGRADE_REQUIRED && httpEncryption(http, HTTP_ENCRYPTION_REQUIRED) != 0)) {
            if (conversation.gaveUp() || conversation.stoppedByOperator())
                throw silentServer(conversation, "no se imprimió el reporte en " + queue);
            throw engineError(errnum::PrintServerSilent,
                              "No se pudo conectar otra vez con el servidor de impresión: no se imprimió el reporte "
                              "en " +
                                  queue);
        }
    }
    throw refused(queue, "el servidor de impresión pidió credenciales una y otra vez sin tomar el trabajo; no se "
                         "imprimió");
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

// The path of the destination's address, where the request goes.
std::string resourceOf(const std::string &uri, const std::string &queue)
{
    char scheme[32], userpass[256], host[HTTP_MAX_HOST], resource[HTTP_MAX_URI];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, userpass, sizeof userpass, host,
                        sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
        throw refused(queue, "el servidor de impresión dio una dirección de la impresora que no se entiende");
    return resource;
}

// A printer the print library found on the network without a queue (a
// temporary destination, a driverless printer): the library makes its queue
// on the server, as it does for `lp -d`, and gives its address.
std::string queueMadeFor(const Destination &destination, PrintConversation &conversation, const std::string &queue)
{
    cups_dest_t dest{};
    dest.name = const_cast<char *>(destination.queue.c_str());
    const std::size_t slash = destination.name.find('/');
    const std::string instance = slash == std::string::npos ? std::string() : destination.name.substr(slash + 1);
    dest.instance = instance.empty() ? nullptr : const_cast<char *>(instance.c_str());
    for (const auto &[name, value] : destination.options)
        dest.num_options = cupsAddOption(name.c_str(), value.c_str(), dest.num_options, &dest.options);
    char resource[HTTP_MAX_URI] = "";
    http_t *made = cupsConnectDest(&dest, CUPS_DEST_FLAGS_NONE, 30000, conversation.cancelFlag(), resource,
                                   sizeof resource, nullptr, nullptr);
    const char *uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    std::string address = uri ? uri : "";
    if (made)
        httpClose(made);
    cupsFreeOptions(dest.num_options, dest.options);
    if (conversation.gaveUp() || conversation.stoppedByOperator())
        throw silentServer(conversation, "no se imprimió el reporte en " + queue);
    if (address.empty())
        throw refused(queue, std::string("el servidor de impresión no pudo preparar la impresora (") +
                                 cupsLastErrorString() + ")");
    return address;
}

// The Print-Job request of the document for the queue at `uri`, with the
// destination's own options (an instance's, the user's) where the job asks
// for nothing else: `lp -d queue/instance` prints so.
ipp_t *printJobRequest(const std::string &uri, const std::string &title, const JobOptions &options,
                       const std::vector<std::pair<std::string, std::string>> &destinationOptions)
{
    ipp_t *request = ippNewRequest(IPP_OP_PRINT_JOB);
    ipp_attribute_t *language = ippFindAttribute(request, "attributes-natural-language", IPP_TAG_LANGUAGE);
    if (language)
        ippSetString(request, &language, 0, "es");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    // One list, so that a name is sent once: ours replace the dialog's, and
    // the dialog's the destination's. The operation's part (the document's
    // format) goes first, as IPP wants.
    int count = 0;
    cups_option_t *list = nullptr;
    for (const auto &[name, value] : options.more)
        if (!name.empty() && !value.empty())
            count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    auto destinationHas = [&](std::initializer_list<const char *> names) {
        return std::any_of(destinationOptions.begin(), destinationOptions.end(), [&](const auto &option) {
            return std::any_of(names.begin(), names.end(), [&](const char *n) { return option.first == n; });
        });
    };
    // A setting of ours left as it comes goes only where neither the dialog
    // nor the destination says otherwise.
    auto set = [&](const char *name, const std::string &value, bool asked,
                   std::initializer_list<const char *> destinationNames) {
        if (asked || (!cupsGetOption(name, count, list) && !destinationHas(destinationNames)))
            count = cupsAddOption(name, value.c_str(), count, &list);
    };
    count = cupsAddOption("document-format", "application/pdf", count, &list);
    set("copies", std::to_string(std::max(options.copies, 1)), options.copies > 1, {"copies"});
    set("multiple-document-handling",
        options.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
        !options.collate, {"multiple-document-handling", "collate"});
    if (options.sides != JobOptions::Sides::OneSided || cupsGetOption("sides", count, list))
        count = cupsAddOption("sides", sidesKeyword(options.sides), count, &list);
    if (options.reverse)
        count = cupsAddOption("outputorder", "reverse", count, &list);
    bool paper = false;
    if (options.paperWidth > 0 && options.paperHeight > 0)
        if (const pwg_media_t *media = pwgMediaForSize(options.paperWidth, options.paperHeight)) {
            count = cupsRemoveOption("PageSize", count, &list);
            count = cupsAddOption("media", media->pwg, count, &list);
            paper = true;
        }
    for (const auto &[name, value] : destinationOptions)
        if (!cupsGetOption(name.c_str(), count, list) && !(paper && (name == "PageSize" || name == "media")))
            count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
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
        const std::vector<Destination> destinations = destinationsOf(conversation);
        if (conversation.gaveUp())
            throw silentServer(conversation, "no se imprimió el reporte en " + queue);
        // The operator, asked for the list's password, said no (or the
        // server refused it): the job is not sent to be asked again.
        if (destinations.empty() && (conversation.password().cancelled() || conversation.password().refused()))
            throw listRefused(*listRefusal(conversation));
        const std::vector<std::string> named = queuesNamed(queuesOf(destinations), queue);
        if (named.size() > 1) {
            std::string list;
            for (const std::string &n : named)
                list += (list.empty() ? "" : ", ") + n;
            throw refused(queue, "ese nombre es el de varias impresoras, en otras mayúsculas y minúsculas (" + list +
                                     "); no se sabe en cuál imprimir");
        }
        // A name the server does not list goes as it is: the server says
        // that there is no such queue.
        const std::string target = named.empty() ? queue : named.front();
        const auto destination = std::find_if(destinations.begin(), destinations.end(),
                                              [&](const Destination &d) { return d.name == target; });
        const bool listed = destination != destinations.end();
        // The destination as the print library addresses it, as `lp -d`
        // does: its own address (a class's under /classes/, where the
        // class's own policy and settings stand), the queue the library
        // makes for a printer it found on the network; a name the server
        // does not list, under /printers/.
        std::string uri = listed ? destination->uri : std::string();
        if (listed && uri.empty())
            uri = queueMadeFor(*destination, conversation, target);
        std::string resource;
        if (uri.empty()) {
            resource = queueResource(listed ? destination->queue : target);
            uri = "ipp://localhost" + resource;
        } else {
            resource = resourceOf(uri, target);
        }
        if (uri.size() >= HTTP_MAX_URI)
            throw refused(target, "el nombre de la impresora no es válido");

        const Request request(
            printJobRequest(uri, title, options,
                            listed ? destination->options : std::vector<std::pair<std::string, std::string>>{}),
            &ippDelete);
        const platform::NamedFile document(pdfPath, O_RDONLY);
        if (!document.isOpen())
            throw refused(target, "no se pudo leer el documento del trabajo (" +
                                      platform::describe(document.error(), pdfPath) + ")");
        job = sendUntilAnswered(conversation, request.get(), resource, document.fd(), target);
    });
    return job;
}

} // namespace report
