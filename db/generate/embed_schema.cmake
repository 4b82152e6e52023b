# Writes the schema files into a C++ source as raw string literals, so that the
# generator carries the schema it was built with and needs no file at run time.
# Called with -DOUT=<file.cpp> -DSCHEMA_DIR=<db/schema>.
file(GLOB tables "${SCHEMA_DIR}/0*.sql")
list(SORT tables)
list(FILTER tables EXCLUDE REGEX "08_indexes\\.sql$")
set(body "// Generated from db/schema by embed_schema.cmake. Do not edit.\n#include \"schema_text.h\"\n\nnamespace demodb {\n\n")
string(APPEND body "const char *schemaText()\n{\n    return \"\"\n")
foreach(f IN LISTS tables)
    file(READ "${f}" text)
    string(APPEND body "        R\"~~~(${text})~~~\"\n")
endforeach()
string(APPEND body "        ;\n}\n\n")
file(READ "${SCHEMA_DIR}/08_indexes.sql" text)
string(APPEND body "const char *indexText()\n{\n    return R\"~~~(${text})~~~\";\n}\n\n")
file(READ "${SCHEMA_DIR}/statistics.sql" text)
string(APPEND body "const char *statisticsSchemaText()\n{\n    return R\"~~~(${text})~~~\";\n}\n\n} // namespace demodb\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
