// The JSON reader against rapidjson on one large document, each side in a
// process of its own so that each peak resident size is its own:
//
//     json_peer_bench --write FILE [MB]     writes a document of about MB megabytes (default 100)
//     json_peer_bench --ours FILE           reads it with JSON::AnalizarUtf8
//     json_peer_bench --ours-utf16 FILE     converts it to UTF-16 and reads it with JSON::Analizar
//     json_peer_bench --rapidjson FILE      reads it with rapidjson's DOM
//     json_peer_bench --ours-again FILE     reads it twice with JSON::AnalizarUtf8, timing the second
//     json_peer_bench --rapidjson-again FILE   the same with rapidjson
//
// Both readers print the same tally of the tree (objects, arrays, members,
// texts and their characters, numbers and their sum) before the time, so a
// run shows that both read the same values.
#include "json/json.h"
#include "json/text16.h"

#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The process's processor time, user and system, in seconds: on a loaded
// machine a steadier measure than the elapsed time.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The process's resident high-water mark, in MiB.
double peakMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

struct Tally
{
    long long objects = 0, arrays = 0, members = 0, texts = 0, characters = 0, numbers = 0, others = 0;
    double sum = 0;

    void print(const char *side) const
    {
        std::printf("%s tally: objects %lld arrays %lld members %lld texts %lld characters %lld numbers %lld "
                    "others %lld sum %.2f\n",
                    side, objects, arrays, members, texts, characters, numbers, others, sum);
    }
};

// Characters as code points, so that both sides count alike (rapidjson keeps UTF-8).
long long codePoints16(std::u16string_view t)
{
    long long n = 0;
    for (char16_t u : t)
        n += (u < 0xDC00 || u > 0xDFFF) ? 1 : 0;
    return n;
}

long long codePoints8(const char *s, std::size_t length)
{
    long long n = 0;
    for (std::size_t i = 0; i < length; ++i)
        n += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

void tallyOurs(const json::Value &v, Tally &t)
{
    switch (v.kind()) {
    case json::Kind::Object:
        ++t.objects;
        for (std::int32_t i = 1; i <= v.object().count(); ++i) {
            ++t.members;
            tallyOurs(v.object().valueAt(i), t);
        }
        break;
    case json::Kind::Array:
        ++t.arrays;
        for (std::int32_t i = 1; i <= v.array().count(); ++i)
            tallyOurs(v.array().item(i), t);
        break;
    case json::Kind::Text:
        ++t.texts;
        t.characters += codePoints16(v.text());
        break;
    case json::Kind::Number:
        ++t.numbers;
        t.sum += std::stod(v.number().toInvariantString());
        break;
    default:
        ++t.others;
    }
}

void tallyRapid(const rapidjson::Value &v, Tally &t)
{
    if (v.IsObject()) {
        ++t.objects;
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
            ++t.members;
            tallyRapid(m->value, t);
        }
    } else if (v.IsArray()) {
        ++t.arrays;
        for (const rapidjson::Value &e : v.GetArray())
            tallyRapid(e, t);
    } else if (v.IsString()) {
        ++t.texts;
        t.characters += codePoints8(v.GetString(), v.GetStringLength());
    } else if (v.IsNumber()) {
        ++t.numbers;
        t.sum += v.GetDouble();
    } else {
        ++t.others;
    }
}

std::string readFile(const char *file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Customer records with their lines: short keys, names with accents and
// escapes, amounts, flags and nulls, about 330 bytes a record.
int write(const char *file, long long megabytes)
{
    std::ofstream out(file, std::ios::binary);
    const long long target = megabytes * 1000 * 1000;
    long long written = 1;
    out << '[';
    for (long long i = 0; written < target; ++i) {
        std::ostringstream r;
        r << (i ? "," : "") << "{\"id\":" << i << ",\"cliente\":\"Ferretería Núñez \\\"" << i % 977
          << "\\\" S.R.L.\",\"cuit\":\"30-" << 10000000 + i % 89999999 << "-1\",\"saldo\":" << (i % 2 ? "-" : "")
          << i % 100000 << "." << i % 97 << ",\"activo\":" << (i % 3 ? "true" : "false")
          << ",\"obs\":null,\"domicilio\":\"Av. Corrientes " << i % 9000 << "\\n(1043) CABA\",\"lineas\":[";
        for (int k = 0; k < 3; ++k)
            r << (k ? "," : "") << "{\"art\":\"A" << (i + k) % 5000 << "\",\"cant\":" << k + 1
              << ",\"precio\":" << (i * 7 + k) % 10000 << ".5,\"desc\":\"Tornillo \\u00e1ngulo " << k << "\"}";
        r << "]}";
        const std::string s = r.str();
        out << s;
        written += static_cast<long long>(s.size());
    }
    out << ']';
    std::printf("wrote %lld bytes to %s\n", written + 1, file);
    return 0;
}

int ours(const char *file)
{
    const std::string utf8 = readFile(file);
    const double cpu = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    json::Value root = JSON::AnalizarUtf8(utf8);
    const double total = seconds(start), used = cpuSeconds() - cpu;
    Tally t;
    tallyOurs(root, t);
    t.print("ours");
    std::printf("ours: %.3f s (processor %.3f s), peak %.0f MiB, errors %zu\n", total, used, peakMiB(),
                JSON::ErroresAnalisis().size());
    return 0;
}

// The reader's own work without the kernel's first touch of fresh pages: the
// document is read once, the tree freed, and the second reading timed, not
// the freeing of its tree (the freed memory kept by the allocator: run with
// GLIBC_TUNABLES as docs/performance.md says).
struct Timed
{
    double elapsed, processor;
};

template <class Read> int again(const char *file, const char *side, Read read)
{
    const std::string utf8 = readFile(file);
    read(utf8);
    const Timed t = read(utf8);
    std::printf("%s again: %.3f s (processor %.3f s)\n", side, t.elapsed, t.processor);
    return 0;
}

// The reader as it was called before it read UTF-8: the document converted
// to UTF-16 first, for the table's earlier rows.
int oursFromUtf16(const char *file)
{
    std::string utf8 = readFile(file);
    const auto start = std::chrono::steady_clock::now();
    std::u16string text = json::toUtf16(utf8);
    std::string().swap(utf8);
    const double convert = seconds(start);
    json::Value root = JSON::Analizar(text);
    const double total = seconds(start);
    Tally t;
    tallyOurs(root, t);
    t.print("ours");
    std::printf("ours (UTF-16): %.3f s (UTF-8 to UTF-16 %.3f s), peak %.0f MiB, errors %zu\n", total, convert,
                peakMiB(), JSON::ErroresAnalisis().size());
    return 0;
}

int rapid(const char *file)
{
    const std::string utf8 = readFile(file);
    const double cpu = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    rapidjson::Document d;
    d.Parse(utf8.c_str(), utf8.size());
    const double total = seconds(start), used = cpuSeconds() - cpu;
    Tally t;
    tallyRapid(d, t);
    t.print("rapidjson");
    std::printf("rapidjson: %.3f s (processor %.3f s), peak %.0f MiB, error %d\n", total, used, peakMiB(),
                int(d.HasParseError()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0)
        return write(argv[2], argc >= 4 ? std::stoll(argv[3]) : 100);
    if (argc == 3 && std::strcmp(argv[1], "--ours") == 0)
        return ours(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--ours-again") == 0)
        return again(argv[2], "ours", [](const std::string &utf8) {
            const double cpu = cpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            json::Value root = JSON::AnalizarUtf8(utf8);
            return Timed{seconds(start), cpuSeconds() - cpu};
        });
    if (argc == 3 && std::strcmp(argv[1], "--rapidjson-again") == 0)
        return again(argv[2], "rapidjson", [](const std::string &utf8) {
            const double cpu = cpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            rapidjson::Document d;
            d.Parse(utf8.c_str(), utf8.size());
            return Timed{seconds(start), cpuSeconds() - cpu};
        });
    if (argc == 3 && std::strcmp(argv[1], "--ours-utf16") == 0)
        return oursFromUtf16(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--rapidjson") == 0)
        return rapid(argv[2]);
    std::fprintf(stderr,
                 "usage: json_peer_bench --write FILE [MB] | --ours FILE | --ours-utf16 FILE | --rapidjson FILE | "
                 "--ours-again FILE | --rapidjson-again FILE\n");
    return 2;
}
