// LIKE replaced by the server's (platform/runtime/like_pattern.h): character
// classes, letter case and trailing blanks ignored, ranges in collation order.
#include "platform/runtime/like_pattern.h"
#include "platform/runtime/utf8.h"
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

namespace tsql {

namespace {

std::string_view textOf(sqlite3_value *v)
{
    return {reinterpret_cast<const char *>(sqlite3_value_text(v)), std::size_t(sqlite3_value_bytes(v))};
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text [, escape]) implements "text LIKE pattern [ESCAPE escape]".
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (argc == 3) {
        const std::string_view e = textOf(argv[2]);
        if (!e.empty())
            escape = rt::utf8::decode(e, 0);
    }
    // The pattern is usually the same for every row: parse it once per statement.
    auto *pat = static_cast<rt::LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!pat || argc == 3) {
        auto *fresh = new rt::LikePattern(textOf(argv[0]), escape);
        sqlite3_set_auxdata(ctx, 0, fresh, [](void *x) { delete static_cast<rt::LikePattern *>(x); });
        pat = static_cast<rt::LikePattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!pat)
            return sqlite3_result_error_nomem(ctx);
    }
    sqlite3_result_int(ctx, pat->matches(textOf(argv[1])) ? 1 : 0);
}

} // namespace

void registerLike(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
}

} // namespace tsql
