// The JSON utilities' hot paths: appending many small pieces to the string
// builder (against std::u16string's own appends), reading a large JSON text,
// and running a script of many commands.
#include "json/json.h"
#include "json/json_script.h"
#include "json/string_builder.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Times a single call of f, in seconds on the steady clock.
template <class F> double secondsOf(F &&f)
{
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    constexpr int Pieces = 1'000'000;
    const std::u16string piece = u"pieza ";
    // Every result feeds this sum so that its work is used; main's status is 1 only if it stays 0.
    std::size_t sink = 0;

    double builder = secondsOf([&] {
        cStringBuilder b;
        // 1,000,000 appends of 6 units each, 6,000,000 units in all.
        for (int i = 0; i < Pieces; ++i)
            b.Append(piece);
        sink += static_cast<std::size_t>(b.Length());
    });
    double plain = secondsOf([&] {
        std::u16string s;
        for (int i = 0; i < Pieces; ++i)
            s += piece;
        sink += s.size();
    });
    std::printf("append %d pieces of 6 units: builder %.1f ms, std::u16string %.1f ms\n", Pieces, builder * 1e3,
                plain * 1e3);

    std::u16string text = u"[";
    for (int i = 0; i < 50'000; ++i)
        text +=
            u"{'id':" + std::u16string(u"12345") + u",'nombre':'Cliente de prueba','saldo':-1234.56,'activo':true},";
    // Turns the last comma into the array's closing bracket.
    text.back() = u']';
    double parse = secondsOf([&] { sink += static_cast<std::size_t>(JSON::Analizar(text).array().count()); });
    // Counts two bytes per UTF-16 unit.
    std::printf("parse %zu units (50000 objects): %.1f ms, %.1f MB/s\n", text.size(), parse * 1e3,
                double(text.size() * 2) / parse / 1e6);

    std::u16string script = u"[";
    // Each of the 20,000 repeats adds three commands, 60,000 in all.
    for (int i = 0; i < 20'000; ++i)
        script += u"{'set':{'name':'x','value':'v'}},{'get':{'name':'x'}},{'campo':'CLIENTE'},";
    script.back() = u']';
    cJSONScript interpreter;
    // The interpreter is built outside the timed call, so only the script's evaluation is
    // measured.
    double run = secondsOf([&] { sink += interpreter.Eval(script).size(); });
    std::printf("script of 60000 commands: %.1f ms\n", run * 1e3);
    return sink == 0;
}
