#pragma once
// The settings of one event list that say where its events come from, as UTF-8 texts. The host
// fills them from the object's record; the authoring tools read nothing else of the object.

#include <string>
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
    std::vector<std::string> events;  // the internal list, '|'-separated records
    std::string siteStructure;        // the project's site-structure text
};

// The list text of the General page for a data source, "CSV (local)" ... "(none)".
const char* DataSourceName(int dataSource);
