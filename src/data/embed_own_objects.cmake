# Writes db/own's two definition files into a C++ source as raw string
# literals, so that the program and trelvox-db-objects carry the definitions
# they were built with. Called with -DOUT=<file.cpp> -DOWN_DIR=<db/own>.
file(READ "${OWN_DIR}/sqlite.sql" sqlite_text)
file(READ "${OWN_DIR}/tsql.sql" tsql_text)
set(body "// Generated from db/own by embed_own_objects.cmake. Do not edit.\n#include \"data/objetos_propios.h\"\n\nnamespace data {\n\n")
string(APPEND body "const char *definicionesSqlite()\n{\n    return R\"~~~(${sqlite_text})~~~\";\n}\n\n")
string(APPEND body "const char *definicionesTsql()\n{\n    return R\"~~~(${tsql_text})~~~\";\n}\n\n} // namespace data\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
