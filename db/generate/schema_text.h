// The demo database schema, embedded from db/schema at build time.
#pragma once

namespace demodb {

const char *schemaText();           // tables and views of the main database
const char *indexText();            // indexes built after the data is loaded
const char *statisticsSchemaText(); // the statistics database

} // namespace demodb
