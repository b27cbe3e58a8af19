#pragma once
// What publishing tells the author when an object's local source (a CSV file or an Access
// database) gives no events: one warning per problem, naming the object, the file or table and
// what to change. The page itself is published as the module makes it, with an empty list.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct LocalSource {
    long objectId = 0;
    int dataSource = 0;  // 0 a CSV file, 3 an Access database
    std::string file;    // as the object reads it: relative names already made the project's
    std::string table;   // of an Access database
};

// The problem that keeps the source from being read, found before the module reads it, or none.
std::optional<std::string> CheckLocalSource(const LocalSource& source);

// The warning for a message that the module showed while it read the source (a database error).
std::string DescribeSourceMessage(const LocalSource& source, const std::string& message);

// Runs read with every message box collected instead of shown, and with what a database driver
// writes straight to the standard error thrown away. Returns the messages in order.
std::vector<std::string> CollectSourceMessages(const std::function<void()>& read);
