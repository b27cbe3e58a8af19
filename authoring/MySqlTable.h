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

// The server is m_strMySqlServer, a host name as PHP's mysqli_connect takes it; the port is the
// client library's default (MYSQL_TCP_PORT, else 3306), as the page's is PHP's default port.
MySqlRows ReadMySqlTable(const SourceSettings& settings);

// The query text: SELECT * FROM `table`, and " WHERE " and the filter when there is one.
std::string MySqlQuery(const SourceSettings& settings);
