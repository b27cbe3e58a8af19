#pragma once
// The script block for the page head: the events declaration (inline, or loaded by PHP on the
// server for the online sources), the month names and the loop that builds one striped row per
// event into the element "$ID$" once the document is loaded.

#include "platform/base/CString.h"
#include "platform/base/CStringArray.h"

class CBrindleExtension;

CString GenerateHeaderHtml(const CBrindleExtension& settings);

// The inline events declaration: the line "   var events = [", one event object per record, and
// the line "   ];". Each record is an event record whose fields are split at separator: '|' for
// the internal list, the file's separator for local CSV lines, ';' for Access rows. Every value
// becomes a JavaScript string literal that holds it unchanged.
CString GenerateEventsDeclaration(const CStringArray& records, char16_t separator);
