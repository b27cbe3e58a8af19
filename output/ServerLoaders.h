#pragma once
// PHP blocks that load the events on the web server each time the page is requested, for the
// online CSV file, the MySQL table and the online JSON file. Each block ends with the line that
// declares the script's events from the JSON that PHP prints. Setting values are written as PHP
// literals that hold them unchanged; the MySQL filter is the author's own SQL condition.

#include "platform/base/CString.h"

class CBrindleExtension;

CString GenerateCsvLoader(const CBrindleExtension& settings);
CString GenerateMySqlLoader(const CBrindleExtension& settings);
CString GenerateJsonLoader(const CBrindleExtension& settings);
