// Fuzz target of the JSON reader. Whatever the text, Analizar must return:
// no exception, an error text that is empty, "Invalid JSON" or lines each
// ended by CR LF, and a root of Nothing only with "Invalid JSON". Given the
// bytes of a UTF-8 input, AnalizarUtf8 must give the same tree and error text.
#include "dump.h"
#include "fuzz_input.h"
#include "json/json.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "json parser fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string text = json::fuzz::textOf(data, size);
    json::Value root;
    try {
        root = JSON::Analizar(text);
    } catch (...) {
        finding("Analizar threw");
    }
    std::u16string errors = JSON::ErroresAnalisis();
    bool invalid = errors == u"Invalid JSON";
    bool lines = errors.size() >= 2 && errors.compare(errors.size() - 2, 2, u"\r\n") == 0;
    if (!errors.empty() && !invalid && !lines)
        finding("error text is neither empty, \"Invalid JSON\" nor CR LF-ended lines");
    if ((root.kind() == json::Kind::Nothing) != invalid)
        finding("root is Nothing exactly when the error text is \"Invalid JSON\" is broken");
    if (size > 0 && (data[0] & 1) == 0) {
        const std::string tree = json::test::dump(root);
        json::Value fromBytes;
        try {
            fromBytes = JSON::AnalizarUtf8(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
        } catch (...) {
            finding("AnalizarUtf8 threw");
        }
        if (json::test::dump(fromBytes) != tree || JSON::ErroresAnalisis() != errors)
            finding("AnalizarUtf8 differs from Analizar of the converted text");
    }
    return 0;
}
