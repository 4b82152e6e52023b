#include "platform/adodb/schema_rowsets.h"

#include "platform/adodb/ado_error.h"
#include "platform/adodb/data_types.h"

namespace adodb::detail {

namespace {

ColumnInfo column(const char *name, DataType type)
{
    TypeInfo t = typeInfoFor(type, isTextType(type) ? 128 : 0);
    ColumnInfo c;
    c.name = name;
    c.type = type;
    c.definedSize = t.definedSize;
    c.precision = t.precision;
    c.scale = t.scale;
    return c;
}

// An empty or missing restriction lets every row through; names compare
// without regard to case, as the server's catalogue does.
bool passes(const std::vector<rt::Variant> &restrictions, std::size_t i, const std::string &value)
{
    if (i >= restrictions.size())
        return true;
    const rt::Variant &r = restrictions[i];
    if (r.isEmpty() || r.isNull())
        return true;
    std::string wanted = r.toString();
    return wanted.empty() || sameName(wanted, value);
}

// The catalogue restriction is applied only where the provider names catalogues.
bool passesCatalog(const std::vector<rt::Variant> &restrictions, const std::string &catalog)
{
    return catalog.empty() || passes(restrictions, 0, catalog);
}

rt::Variant textOrNull(const std::string &s)
{
    return s.empty() ? rt::Variant::null() : rt::Variant(s);
}

SchemaRowset tables(Session &session, const std::vector<rt::Variant> &restrictions)
{
    SchemaRowset out;
    out.columns = {column("TABLE_CATALOG", DataType::VarWChar),   column("TABLE_SCHEMA", DataType::VarWChar),
                   column("TABLE_NAME", DataType::VarWChar),      column("TABLE_TYPE", DataType::VarWChar),
                   column("TABLE_GUID", DataType::GUID),          column("DESCRIPTION", DataType::VarWChar),
                   column("TABLE_PROPID", DataType::UnsignedInt), column("DATE_CREATED", DataType::Date),
                   column("DATE_MODIFIED", DataType::Date)};
    for (const TableEntry &t : session.tables()) {
        if (!passesCatalog(restrictions, t.catalog) || !passes(restrictions, 1, t.schema) ||
            !passes(restrictions, 2, t.name) || !passes(restrictions, 3, t.type))
            continue;
        out.rows.push_back({textOrNull(t.catalog), textOrNull(t.schema), rt::Variant(t.name), rt::Variant(t.type),
                            rt::Variant::null(), rt::Variant::null(), rt::Variant::null(), rt::Variant::null(),
                            rt::Variant::null()});
    }
    return out;
}

SchemaRowset columns(Session &session, const std::vector<rt::Variant> &restrictions)
{
    SchemaRowset out;
    out.columns = {column("TABLE_CATALOG", DataType::VarWChar),
                   column("TABLE_SCHEMA", DataType::VarWChar),
                   column("TABLE_NAME", DataType::VarWChar),
                   column("COLUMN_NAME", DataType::VarWChar),
                   column("COLUMN_GUID", DataType::GUID),
                   column("COLUMN_PROPID", DataType::UnsignedInt),
                   column("ORDINAL_POSITION", DataType::UnsignedInt),
                   column("COLUMN_HASDEFAULT", DataType::Boolean),
                   column("COLUMN_DEFAULT", DataType::VarWChar),
                   column("COLUMN_FLAGS", DataType::UnsignedInt),
                   column("IS_NULLABLE", DataType::Boolean),
                   column("DATA_TYPE", DataType::UnsignedSmallInt),
                   column("TYPE_GUID", DataType::GUID),
                   column("CHARACTER_MAXIMUM_LENGTH", DataType::UnsignedInt),
                   column("CHARACTER_OCTET_LENGTH", DataType::UnsignedInt),
                   column("NUMERIC_PRECISION", DataType::UnsignedSmallInt),
                   column("NUMERIC_SCALE", DataType::SmallInt)};
    std::string table;
    if (restrictions.size() > 2 && !restrictions[2].isNull() && !restrictions[2].isEmpty())
        table = restrictions[2].toString();
    for (const ColumnEntry &c : session.columns(table)) {
        if (!passesCatalog(restrictions, c.catalog) || !passes(restrictions, 1, c.schema) ||
            !passes(restrictions, 2, c.table) || !passes(restrictions, 3, c.name))
            continue;
        bool text = isTextType(c.type);
        bool numeric = !text && !isDateType(c.type) && c.type != DataType::Binary && c.type != DataType::VarBinary &&
                       c.type != DataType::LongVarBinary;
        long octets = c.maxLength;
        if (text && (c.type == DataType::WChar || c.type == DataType::VarWChar || c.type == DataType::LongVarWChar))
            octets = c.maxLength >= 1073741823 ? 2147483647 : c.maxLength * 2;
        out.rows.push_back({textOrNull(c.catalog), textOrNull(c.schema), rt::Variant(c.table), rt::Variant(c.name),
                            rt::Variant::null(), rt::Variant::null(), rt::Variant(static_cast<std::int32_t>(c.ordinal)),
                            rt::Variant(c.hasDefault), c.hasDefault ? rt::Variant(c.defaultText) : rt::Variant::null(),
                            rt::Variant(static_cast<std::int32_t>(0)), rt::Variant(c.nullable),
                            rt::Variant(static_cast<std::int32_t>(c.type)), rt::Variant::null(),
                            text ? rt::Variant(static_cast<std::int32_t>(c.maxLength)) : rt::Variant::null(),
                            text ? rt::Variant(static_cast<std::int32_t>(octets)) : rt::Variant::null(),
                            numeric ? rt::Variant(static_cast<std::int32_t>(c.precision)) : rt::Variant::null(),
                            numeric && (isNumericType(c.type) || c.type == DataType::Currency)
                                ? rt::Variant(static_cast<std::int32_t>(c.scale))
                                : rt::Variant::null()});
    }
    return out;
}

} // namespace

SchemaRowset schemaRowset(Session &session, SchemaEnum schema, const std::vector<rt::Variant> &restrictions)
{
    switch (schema) {
    case SchemaEnum::Tables:
        return tables(session, restrictions);
    case SchemaEnum::Columns:
        return columns(session, restrictions);
    default:
        throw adoError(errnum::NotUpdatable, ConnectionSource);
    }
}

} // namespace adodb::detail
