/*
 * Keeps one process-wide table of connection texts by case-folded database name, and a list of the
 * folders of SQLite databases opened through remember, so that a report's data-source name can be
 * turned back into a connection text. remember records both the text and the folder. resolve tries
 * the remembered text first, then looks for a name.db file in each folder, in the order the
 * folders were first seen. forget drops only the remembered text.
 */
#include "platform/adodb/data_sources.h"

#include "platform/adodb/connection_text.h"
#include "platform/adodb/data_types.h"

#include <filesystem>
#include <map>
#include <vector>

namespace adodb {

struct DataSources::Impl
{
    std::map<std::string, std::string> texts; // by folded name
    std::vector<std::string> sqliteFolders;   // in the order they were opened
};

DataSources::DataSources() : d_(new Impl) {}
DataSources::~DataSources()
{
    delete d_;
}

DataSources &DataSources::global()
{
    // Built on the first call and shared by every caller after it; the Impl it owns is deleted
    // with it at program exit.
    static DataSources instance;
    return instance;
}

void DataSources::remember(const std::string &name, const std::string &connectionText)
{
    if (name.empty())
        return;
    d_->texts[detail::foldName(name)] = connectionText;
    ConnectionText parsed = ConnectionText::parse(connectionText);
    std::string server = parsed.value({"Server", "Data Source", "Address", "Addr"});
    // size > 7 requires a folder after the prefix, so "sqlite:" alone records nothing. The prefix
    // matches in any letter case: Server=SQLite:/srv/db gives folder /srv/db.
    if (server.size() > 7 && detail::sameName(server.substr(0, 7), "sqlite:")) {
        std::string folder = server.substr(7);
        // A folder already listed is not added again, so resolution keeps the order of first
        // opening.
        for (const std::string &f : d_->sqliteFolders)
            if (f == folder)
                return;
        d_->sqliteFolders.push_back(folder);
    }
}

void DataSources::forget(const std::string &name)
{
    d_->texts.erase(detail::foldName(name));
}

std::optional<std::string> DataSources::resolve(const std::string &name) const
{
    auto it = d_->texts.find(detail::foldName(name));
    if (it != d_->texts.end())
        return it->second;
    // Further databases of a SQLite installation are files beside the opened one.
    for (const std::string &folder : d_->sqliteFolders) {
        std::error_code ec;
        // The error_code overload turns a filesystem error into "not there" instead of an
        // exception. Example: folder /srv/db, name Stock and /srv/db/Stock.db present give
        // "Server=sqlite:/srv/db;Database=Stock;".
        if (std::filesystem::exists(std::filesystem::path(folder) / (name + ".db"), ec))
            return "Server=sqlite:" + folder + ";Database=" + name + ";";
    }
    return std::nullopt;
}

} // namespace adodb
