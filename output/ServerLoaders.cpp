#include "output/ServerLoaders.h"

#include "core/BrindleExtension.h"
#include "output/LineWriter.h"
#include "output/TextEscaping.h"

#include <initializer_list>

namespace {

// What PHP prints into the script must stay inside it: tags, ampersands and both quotes are
// written as \u escapes, and bytes that are not UTF-8 become U+FFFD instead of failing the whole
// encoding.
constexpr const char16_t* kJsonFlags =
    u"JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | "
    u"JSON_INVALID_UTF8_SUBSTITUTE";

constexpr const char16_t* kDeclareEvents = u"   var events = <?php echo $events_json; ?>;";


CString quoted(const CString& value)
{
    return EscapePhpSingleQuoted(value);
}

bool isLeadSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

CString GenerateCsvLoader(const CBrindleExtension& s)
{
    // The separator is one character, a surrogate pair included, as the author typed it.
    CString separator = s.m_strSeparator.IsEmpty() ? CString(u';') : CString(s.m_strSeparator.GetAt(0));
    if (isLeadSurrogate(separator.GetAt(0)) && s.m_strSeparator.GetLength() > 1)
        separator += s.m_strSeparator.GetAt(1);
    // fgetcsv splits at one byte only; the page is UTF-8, so any other character is more bytes.
    const bool oneByte = separator.GetAt(0) < 0x80;

    LineWriter php;
    php.line(u"<?php");
    php.line(u"   $events = array();");
    // Without the @ an unreachable file prints its warning into the script.
    php.line(u"   if (($handle = @fopen('", quoted(s.m_strUrl), u"', 'r')) !== FALSE)");
    php.line(u"   {");
    php.line(u"      $fields = ['title', 'date', 'starttime', 'enddate', 'endtime', 'color', 'url', 'description'];");
    // No escape character: a value is read as RFC 4180 has it, a backslash before a quote included.
    if (oneByte) {
        php.line(u"      while (($row = fgetcsv($handle, 0, '", quoted(separator), u"', '\"', '')) !== FALSE)");
    } else {
        // A byte that the file does not hold stands in for the separator while fgetcsv splits the
        // rows, and turns back into the separator inside quoted values.
        php.line(u"      $separator = '", quoted(separator), u"';");
        php.line(u"      $text = stream_get_contents($handle);");
        php.line(u"      fclose($handle);");
        php.line(u"      for ($mark = 31; $mark > 1 && ($mark == 10 || $mark == 13 || strpos($text, chr($mark)) !== FALSE); "
                 u"$mark--);");
        php.line(u"      $mark = chr($mark);");
        php.line(u"      $handle = fopen('php://memory', 'w+');");
        php.line(u"      fwrite($handle, str_replace($separator, $mark, $text));");
        php.line(u"      rewind($handle);");
        php.line(u"      while (($row = fgetcsv($handle, 0, $mark, '\"', '')) !== FALSE)");
    }
    php.line(u"      {");
    php.line(u"         $event = array();");
    php.line(u"         foreach ($fields as $i => $col)");
    php.line(u"         {");
    // A short row leaves the missing keys null.
    if (oneByte)
        php.line(u"            $event[strtolower($col)] = $row[$i] ?? null;");
    else
        php.line(u"            $event[strtolower($col)] = isset($row[$i]) ? str_replace($mark, $separator, $row[$i]) : null;");
    php.line(u"         }");
    php.line(u"         $events[] = $event;");
    php.line(u"      }");
    php.line(u"      fclose($handle);");
    php.line(u"   }");
    php.line(u"   $events_json = json_encode($events, ", kJsonFlags, u");");
    php.line(u"?>");
    php.line(kDeclareEvents);
    return php.take();
}

CString GenerateMySqlLoader(const CBrindleExtension& s)
{
    CString sql = u"SELECT * FROM `";
    sql += EscapeMySqlIdentifier(s.m_strMySqlTable);
    sql += u"`";
    if (!s.m_strMySqlFilter.IsEmpty()) {
        sql += u" WHERE ";
        sql += s.m_strMySqlFilter;
    }

    LineWriter php;
    php.line(u"<?php");
    php.line(u"   $mysql_host = '", quoted(s.m_strMySqlServer), u"';");
    php.line(u"   $mysql_database = '", quoted(s.m_strMySqlDatabase), u"';");
    php.line(u"   $mysql_user = '", quoted(s.m_strMySqlUsername), u"';");
    php.line(u"   $mysql_password = '", quoted(s.m_strMySqlPassword), u"';");
    // The same error handling on every PHP version: mysqli throws, and a failure leaves the list
    // empty while the rest of the page renders. The server's message goes to the web server's
    // error log, never to the visitor, and no stack trace shows the connection arguments.
    php.line(u"   try");
    php.line(u"   {");
    php.line(u"      mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);");
    php.line(u"      $db = mysqli_connect($mysql_host, $mysql_user, $mysql_password);");
    php.line(u"      mysqli_select_db($db, $mysql_database);");
    php.line(u"      mysqli_set_charset($db, 'utf8mb4');");
    php.line(u"      $sql = \"", EscapePhpDoubleQuoted(sql), u"\";");
    php.line(u"      $result = mysqli_query($db, $sql);");
    php.line(u"      $events = array();");
    php.line(u"      while ($row = mysqli_fetch_array($result, MYSQLI_ASSOC))");
    php.line(u"      {");
    php.line(u"         $event = array(");
    php.line(u"         'title' => $row['name'],");
    php.line(u"         'description' => $row['description'],");
    php.line(u"         'date' => $row['startdate'],");
    php.line(u"         'starttime' => $row['starttime'],");
    php.line(u"         'endtime' => $row['endtime'],");
    php.line(u"         'color' => $row['color'],");
    php.line(u"         'url' => $row['url']);");
    php.line(u"         $events[] = $event;");
    php.line(u"      }");
    php.line(u"      mysqli_close($db);");
    php.line(u"   }");
    php.line(u"   catch (Throwable $e)");
    php.line(u"   {");
    php.line(u"      error_log('SQL QUERY ERROR: ' . $e->getMessage());");
    php.line(u"      $events = array();");
    php.line(u"   }");
    php.line(u"   $events_json = json_encode($events, ", kJsonFlags, u");");
    php.line(u"?>");
    php.line(kDeclareEvents);
    return php.take();
}

CString GenerateJsonLoader(const CBrindleExtension& s)
{
    LineWriter php;
    php.line(u"<?php");
    php.line(u"   $events_json = @file_get_contents('", quoted(s.m_strUrl), u"');");
    // The file is decoded and encoded again, so only a JSON array reaches the script, written
    // with the same escapes as the other sources; anything else gives an empty list. Bytes that
    // are not UTF-8 become U+FFFD, as in a CSV file, rather than losing every event.
    php.line(u"   $events = ($events_json === FALSE) ? NULL : json_decode($events_json, FALSE, 512, "
             u"JSON_INVALID_UTF8_SUBSTITUTE);");
    php.line(u"   if (!is_array($events))");
    php.line(u"   {");
    php.line(u"      $events = array();");
    php.line(u"   }");
    php.line(u"   $events_json = json_encode($events, ", kJsonFlags, u");");
    php.line(u"   if ($events_json === FALSE)");
    php.line(u"   {");
    php.line(u"      $events_json = '[]';");
    php.line(u"   }");
    php.line(u"?>");
    php.line(kDeclareEvents);
    return php.take();
}
