#pragma once
// Reading the rows of a MySQL table through the MariaDB client library, with the query that the
// published page runs.

#include "authoring/SourceSettings.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct MySqlRows {
    std::vector<std::string> columns;
    std::vector<std::map<std::string, std::string>> rows;  // NULL values are left out
    std::optional<std::string> error;
};

// The server is m_strMySqlServer, "host" or "host:port"; without a port the client library's
// default applies (MYSQL_TCP_PORT, else 3306).
MySqlRows ReadMySqlTable(const SourceSettings& settings);

// The query text: SELECT * FROM `table`, and " WHERE " and the filter when there is one.
std::string MySqlQuery(const SourceSettings& settings);
