/*
 * Builds the SELECT text for one table and runs it over a connection that lasts for a single call.
 * ReadMySqlTable connects, selects the database, sends the text from MySqlQuery and copies the
 * stored result into a MySqlRows. A failing step puts its message in error and returns at once, so
 * callers test error before using the rows. The smart pointers release the result before the
 * connection, on early returns too.
 */
#include "authoring/MySqlTable.h"

#include <mysql.h>

#include <memory>

namespace {

constexpr unsigned kTimeoutSeconds = 5;

struct MySqlDeleter {
    void operator()(MYSQL* db) const { mysql_close(db); }
};
struct ResultDeleter {
    void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};

// Doubles each backtick so the name cannot end its own quoting: a`b becomes a``b, which the server
// reads as a`b.
std::string escapeIdentifier(const std::string& name)
{
    std::string escaped;
    for (const char c : name) {
        if (c == '`')
            escaped += '`';
        escaped += c;
    }
    return escaped;
}

}  // namespace

std::string MySqlQuery(const SourceSettings& settings)
{
    std::string sql = "SELECT * FROM `" + escapeIdentifier(settings.mySqlTable) + "`";
    if (!settings.mySqlFilter.empty())
        sql += " WHERE " + settings.mySqlFilter;
    return sql;
}

MySqlRows ReadMySqlTable(const SourceSettings& settings)
{
    MySqlRows result;
    const std::string& host = settings.mySqlServer;
    const std::unique_ptr<MYSQL, MySqlDeleter> db(mysql_init(nullptr));
    if (!db) {
        result.error = "the MariaDB client library cannot be initialised";
        return result;
    }
    // Options take effect only when set after mysql_init and before mysql_real_connect.
    mysql_options(db.get(), MYSQL_OPT_CONNECT_TIMEOUT, &kTimeoutSeconds);
    mysql_options(db.get(), MYSQL_OPT_READ_TIMEOUT, &kTimeoutSeconds);
    mysql_options(db.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // As PHP's mysqli_connect does: an empty host is the local server.
    if (!mysql_real_connect(db.get(), host.empty() ? nullptr : host.c_str(), settings.mySqlUsername.c_str(),
                            settings.mySqlPassword.c_str(), nullptr, 0, nullptr, 0) ||
        mysql_select_db(db.get(), settings.mySqlDatabase.c_str()) != 0) {
        result.error = mysql_error(db.get());
        return result;
    }
    const std::string sql = MySqlQuery(settings);
    if (mysql_real_query(db.get(), sql.data(), sql.size()) != 0) {
        result.error = mysql_error(db.get());
        return result;
    }
    const std::unique_ptr<MYSQL_RES, ResultDeleter> rows(mysql_store_result(db.get()));
    if (!rows) {
        // A null result means either a failure or a statement without a result set; a nonzero
        // field count tells that columns were expected, so it failed.
        result.error = mysql_field_count(db.get()) ? mysql_error(db.get()) : "the query returns no rows";
        return result;
    }
    const unsigned count = mysql_num_fields(rows.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(rows.get());
    for (unsigned i = 0; i < count; ++i)
        result.columns.emplace_back(fields[i].name);
    while (MYSQL_ROW row = mysql_fetch_row(rows.get())) {
        // The lengths hold for the current row only, so they are fetched again each time; they
        // keep values with embedded zero bytes whole.
        const unsigned long* lengths = mysql_fetch_lengths(rows.get());
        std::map<std::string, std::string> values;
        for (unsigned i = 0; i < count; ++i) {
            if (row[i])
                values[result.columns[i]] = std::string(row[i], lengths[i]);
        }
        result.rows.push_back(std::move(values));
    }
    return result;
}
