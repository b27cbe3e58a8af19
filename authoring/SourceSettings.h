#pragma once
// The settings of one event list that say where its events come from, as UTF-8 texts. The host
// fills them from the object's record; the authoring tools read nothing else of the object.

#include "authoring/PageStyle.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The values of m_nDataSource.
enum DataSourceKind : int {
    kLocalCsv = 0,
    kOnlineCsv = 1,
    kMySql = 2,
    kAccess = 3,
    kOnlineJson = 4,
    kInternalList = 5,
};

// Hands each '|'-separated record of an internal list to visit, in order, so that a long list is
// read where it lies instead of copied.
using EventWalk = std::function<void(const std::function<void(std::u16string_view record)>& visit)>;

// A walk over records given in UTF-8.
EventWalk WalkOfRecords(std::vector<std::string> records);

struct SourceSettings {
    int dataSource = kInternalList;
    std::string fileName;   // local CSV file or Access database; relative names are taken from baseFolder
    std::string baseFolder; // the project's folder
    std::string separator;
    std::string url;        // online CSV or JSON file
    std::string table;      // Access table
    std::string mySqlServer;
    std::string mySqlDatabase;
    std::string mySqlUsername;
    std::string mySqlPassword;
    std::string mySqlTable;
    std::string mySqlFilter;
    EventWalk events;                 // the internal list; none walks no records
    int firstEvent = 0;               // the list index of the first record the walk gives
    std::string siteStructure;        // the project's site-structure text
    // A local file is read without locking it, beside the module's own reading of it, which locks
    // it and reports what keeps it from being read.
    bool besideThePage = false;
    // The object's look, for the contrast of the badge on each event's colour; none checks none.
    std::optional<PageStyle> style;
};

// The list text of the General page for a data source, "CSV (local)" ... "(none)".
const char* DataSourceName(int dataSource);
// What a data source is, for messages: "local CSV file" ... "internal list".
const char* DataSourceKind(int dataSource);
