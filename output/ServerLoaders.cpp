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

// The bounds of a visitor's wait, in seconds: connecting to the database, each read from the
// database or an online file, and the whole loading of one list. A list that takes longer shows
// what was read by then.
constexpr const char16_t* kConnectSeconds = u"3";
constexpr const char16_t* kReadSeconds = u"5";
constexpr const char16_t* kLoadSeconds = u"20";
// The largest JSON entry that is held in memory while the file is read, in bytes.
constexpr const char16_t* kLargestJsonEntry = u"8388608";

// The seven values of a row of the table, all set (a missing column reads as not set).
constexpr const char16_t* kAllValuesSet =
    u"isset($row[$title], $row[$description], $row[$date], $row[$start], $row[$end], $row[$color], $row[$link])";
// A row's event as the page writes it when none of its values needs an escape. Interpolation
// builds the text at once, where a chain of concatenations would copy it again at every piece.
constexpr const char16_t* kPlainEvent =
    uR"php("{\"title\":\"{$row[$title]}\",\"description\":\"{$row[$description]}\",\"date\":\"{$row[$date]}\",)php"
    uR"php(\"starttime\":\"{$row[$start]}\",\"endtime\":\"{$row[$end]}\",\"color\":\"{$row[$color]}\",\"url\":\"{$row[$link]}\"}")php";

CString quoted(const CString& value)
{
    return EscapePhpSingleQuoted(value);
}

bool isLeadSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// The address as the log may name it: without a user name and password before the host.
CString addressForLog(const CString& url)
{
    const int scheme = url.Find(u"://");
    if (scheme < 0)
        return url;
    const int hostStart = scheme + 3;
    int hostEnd = url.GetLength();
    for (const char16_t* end = u"/?#"; *end; ++end) {
        const int at = url.Find(*end, hostStart);
        if (at >= 0 && at < hostEnd)
            hostEnd = at;
    }
    const CString authority = url.Mid(hostStart, hostEnd - hostStart);
    const int userEnd = authority.ReverseFind(u'@');
    if (userEnd < 0)
        return url;
    return url.Left(hostStart) + url.Mid(hostStart + userEnd + 1);
}

// The start of every block: the events are written by a function that the declaration line
// calls, so that they go to the visitor as they are read. While it runs, PHP's own messages are
// kept out of the page whatever display_errors says: the last one is held as the reason of a
// failure, and each failure is logged once, naming the source.
void openBlock(LineWriter& php, const CString& source)
{
    php.line(u"<?php");
    php.line(u"   $docket_events = function ()");
    php.line(u"   {");
    php.line(u"      $source = '", quoted(source), u"';");
    php.line(u"      $shown = ini_set('display_errors', '0');");
    php.line(u"      $reason = '';");
    php.line(u"      set_error_handler(function ($level, $message) use (&$reason) { $reason = $message; return TRUE; });");
    php.line(u"      $fail = function ($why) use ($source) { error_log('Docket: ' . $source . ' ' . $why); };");
    php.line(u"      $flags = ", kJsonFlags, u";");
    // Reading stops, with what was read shown, before the script's time or memory runs out.
    php.line(u"      $limit = ini_get('memory_limit');");
    php.line(u"      $memory = (int) $limit * (['k' => 1024, 'm' => 1048576, 'g' => 1073741824][strtolower(substr($limit, -1))] ?? 1) * 0.75;");
    php.line(u"      $seconds = (int) ini_get('max_execution_time');");
    php.line(u"      $deadline = microtime(TRUE) + (($seconds > 0) ? min(", kLoadSeconds, u", $seconds * 0.6) : ", kLoadSeconds,
             u");");
    php.line(u"      $out = '[';");
    php.line(u"      $count = 0;");
    php.line(u"      try");
    php.line(u"      {");
}

// Inside a reading loop, after an event went to $out: the text goes out in pieces of 64 KB, and
// the bounds are checked as it does.
void writeFlush(LineWriter& php, const CString& indent)
{
    php.line(indent, u"if (strlen($out) > 65536)");
    php.line(indent, u"{");
    php.line(indent, u"   echo $out;");
    php.line(indent, u"   $out = '';");
    php.line(indent, u"   if (microtime(TRUE) > $deadline)");
    php.line(indent, u"   {");
    php.line(indent, u"      $fail('took too long to read; the list shows its first ' . $count . ' events');");
    php.line(indent, u"      return;");
    php.line(indent, u"   }");
    php.line(indent, u"   if ($memory > 0 && memory_get_usage() > $memory)");
    php.line(indent, u"   {");
    php.line(indent, u"      $fail('needs more memory than memory_limit allows; the list shows its first ' . $count . ' events');");
    php.line(indent, u"      return;");
    php.line(indent, u"   }");
    php.line(indent, u"}");
}

// The end of every block: the list is closed whatever happened, and the page's own error
// handling comes back.
void closeBlock(LineWriter& php, std::initializer_list<const char16_t*> cleanUp = {})
{
    php.line(u"      }");
    php.line(u"      catch (Throwable $e)");
    php.line(u"      {");
    php.line(u"         $fail('could not be read: ' . $e->getMessage());");
    php.line(u"      }");
    php.line(u"      finally");
    php.line(u"      {");
    for (const char16_t* line : cleanUp)
        php.line(line);
    php.line(u"         echo $out . ']';");
    php.line(u"         restore_error_handler();");
    php.line(u"         if ($shown !== FALSE)");
    php.line(u"         {");
    php.line(u"            ini_set('display_errors', $shown);");
    php.line(u"         }");
    php.line(u"      }");
    php.line(u"   };");
    php.line(u"?>");
    php.line(u"   var events = <?php $docket_events(); ?>;");
}

// Opens an online file with bounded waits into $handle; on failure logs why and returns.
void openFile(LineWriter& php, const CString& url)
{
    php.line(u"         $url = '", quoted(url), u"';");
    php.line(u"         $context = stream_context_create(array('http' => array('timeout' => ", kReadSeconds, u")));");
    php.line(u"         $handle = fopen($url, 'rb', FALSE, $context);");
    php.line(u"         if ($handle === FALSE)");
    php.line(u"         {");
    php.line(u"            $fail('could not be opened: ' . preg_replace('/^\\w+\\(.*?\\): /s', '', str_replace($url, '', $reason)));");
    php.line(u"            return;");
    php.line(u"         }");
    php.line(u"         stream_set_timeout($handle, ", kReadSeconds, u");");
    php.line(u"         $reason = '';");
}

// After a file's last read: a wait that ran out, a failed read, or fewer bytes than the web
// server announced each stop the list where it is, and are logged.
void checkFileEnd(LineWriter& php, const CString& indent, const char16_t* handle)
{
    php.line(indent, u"$meta = stream_get_meta_data(", handle, u");");
    php.line(indent, u"$length = NULL;");
    php.line(indent, u"foreach ((array) ($meta['wrapper_data'] ?? array()) as $header)");
    php.line(indent, u"{");
    php.line(indent, u"   if (is_string($header) && preg_match('/^content-length:\\s*(\\d+)/i', $header, $m))");
    php.line(indent, u"   {");
    php.line(indent, u"      $length = (int) $m[1];");
    php.line(indent, u"   }");
    php.line(indent, u"}");
    php.line(indent, u"if ($meta['timed_out'])");
    php.line(indent, u"{");
    php.line(indent, u"   $fail('did not answer within ", kReadSeconds, u" s; the list shows its first ' . $count . ' events');");
    php.line(indent, u"   return;");
    php.line(indent, u"}");
    php.line(indent, u"if (!feof(", handle, u") || $reason !== '')");
    php.line(indent, u"{");
    php.line(indent, u"   $fail('could not be read to its end: ' . preg_replace('/^\\w+\\(.*?\\): /s', '', str_replace($url, '', $reason)));");
    php.line(indent, u"   return;");
    php.line(indent, u"}");
    php.line(indent, u"if ($length !== NULL && ftell(", handle, u") < $length)");
    php.line(indent, u"{");
    php.line(indent, u"   $fail('is truncated: ' . ftell(", handle, u") . ' of ' . $length . ' bytes arrived');");
    php.line(indent, u"   return;");
    php.line(indent, u"}");
}

// One CSV row as an event: a short row leaves the missing keys null.
void writeCsvEvent(LineWriter& php, const CString& indent)
{
    php.line(indent, u"$out .= ($count++ ? ',' : '') . json_encode(array('title' => $row[0] ?? NULL, 'date' => $row[1] ?? NULL, "
                     u"'starttime' => $row[2] ?? NULL, 'enddate' => $row[3] ?? NULL, 'endtime' => $row[4] ?? NULL, "
                     u"'color' => $row[5] ?? NULL, 'url' => $row[6] ?? NULL, 'description' => $row[7] ?? NULL), $flags);");
    writeFlush(php, indent);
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
    openBlock(php, u"the CSV file '" + addressForLog(s.m_strUrl) + u"'");
    openFile(php, s.m_strUrl);
    if (oneByte) {
        // fgetcsv costs most of a page's time, so rows are split here as it splits them: a line
        // without quotes at the separator, a line with quotes by a pattern of its fields, and a
        // record that is not valid UTF-8 by PHP itself, whose reading of such bytes depends on
        // the locale. No escape character: a value is read as RFC 4180 has it.
        php.line(u"         $separator = '", quoted(separator), u"';");
        php.line(uR"php(         $quoted = preg_quote($separator, '/');)php");
        php.line(uR"php(         $blank = '[' . preg_quote(str_replace($separator, '', " \t\n\x0B\x0C\r"), '/') . ']*+';)php");
        php.line(uR"php(         $field = '/\G' . $quoted . '(?:' . $blank . '"((?:[^"]++|"")*+)"([^' . $quoted . ']*+)|(?!' . $blank . '")([^' . $quoted . ']*+))/';)php");
        // A row of eight values or more of printable ASCII that need no escape of the page's is
        // written as it stands, without json_encode.
        php.line(uR"php(         $unsafe = '/[^\x20-\x25\x28-\x3B\x3D\x3F-\x5B\x5D-\x7E]/';)php");
        // Most files are whole pieces of such rows, each of eight values or more, all quoted
        // without quotes inside or none quoted: those pieces become events by one replacement
        // each. From the first other line on, the rest is read line by line.
        php.line(u"         $leftover = '';");
        if (separator != u"\"") {
            php.line(uR"php(         $safe = implode('', array_diff(range(' ', '~'), ['"', '\\', '<', '>', '&', "'"]));)php");
            php.line(uR"php(         $inQuotes = '"([' . preg_quote($safe, '/') . ']*+)"';)php");
            php.line(uR"php(         $bare = '([' . preg_quote(str_replace($separator, '', $safe), '/') . ']*+)';)php");
            php.line(uR"php(         $simple = '(?|' . $inQuotes . str_repeat($quoted . $inQuotes, 7) . '(?:' . $quoted . $inQuotes . ')*+|' . $bare . str_repeat($quoted . $bare, 7) . '(?:' . $quoted . $bare . ')*+)\r?\n';)php");
            php.line(uR"php(         $skip = '/\A(?:' . $simple . ')*+/';)php");
            php.line(uR"php(         $simple = '/\G' . $simple . '/';)php");
            php.line(uR"php(         $template = '{"title":"$1","date":"$2","starttime":"$3","enddate":"$4","endtime":"$5","color":"$6","url":"$7","description":"$8"},';)php");
            php.line(u"         $carry = '';");
            php.line(u"         while (($chunk = fread($handle, 262144)) !== FALSE && $chunk !== '')");
            php.line(u"         {");
            php.line(u"            $piece = $carry . $chunk;");
            php.line(uR"php(            $cut = strrpos($piece, "\n");)php");
            php.line(u"            if ($cut === FALSE)");
            php.line(u"            {");
            php.line(u"               $carry = $piece;");
            php.line(u"               if (strlen($carry) > 65536)");
            php.line(u"               {");
            php.line(u"                  break;");
            php.line(u"               }");
            php.line(u"               continue;");
            php.line(u"            }");
            php.line(u"            $lines = substr($piece, 0, $cut + 1);");
            php.line(u"            $carry = substr($piece, $cut + 1);");
            php.line(u"            $json = preg_replace($simple, $template, $lines, -1, $n);");
            php.line(uR"php(            if ($json === NULL || $n != substr_count($lines, "\n")))php");
            php.line(u"            {");
            php.line(u"               $after = preg_replace($skip, '', $lines) ?? $lines;");
            php.line(u"               $json = preg_replace($simple, $template, substr($lines, 0, strlen($lines) - strlen($after)), -1, $n);");
            php.line(u"               if ($json === NULL)");
            php.line(u"               {");
            php.line(u"                  $after = $lines;");
            php.line(u"                  $n = 0;");
            php.line(u"               }");
            php.line(u"               $leftover = $after;");
            php.line(u"            }");
            php.line(u"            if ($n > 0)");
            php.line(u"            {");
            php.line(u"               $out .= ($count ? ',' : '') . substr($json, 0, -1);");
            php.line(u"               $count += $n;");
            writeFlush(php, u"               ");
            php.line(u"            }");
            php.line(u"            if ($leftover !== '')");
            php.line(u"            {");
            php.line(u"               break;");
            php.line(u"            }");
            php.line(u"         }");
            php.line(u"         $leftover .= $carry;");
        }
        // Lines come from what the pieces left, then from the file.
        php.line(u"         $taken = 0;");
        php.line(u"         $take = function () use ($handle, &$leftover, &$taken)");
        php.line(u"         {");
        php.line(u"            if ($taken >= strlen($leftover))");
        php.line(u"            {");
        php.line(u"               return fgets($handle);");
        php.line(u"            }");
        php.line(uR"php(            $end = strpos($leftover, "\n", $taken);)php");
        php.line(u"            $line = substr($leftover, $taken, ($end === FALSE) ? NULL : $end + 1 - $taken);");
        php.line(u"            $taken = ($end === FALSE) ? strlen($leftover) : $end + 1;");
        php.line(u"            return ($end === FALSE) ? $line . fgets($handle) : $line;");
        php.line(u"         };");
        php.line(u"         $record = '';");
        php.line(u"         $rest = NULL;");
        php.line(u"         while (($line = $take()) !== FALSE || $record !== '')");
        php.line(u"         {");
        php.line(u"            $record .= ($line === FALSE) ? '' : $line;");
        php.line(uR"php(            $text = substr($record, 0, strlen($record) - ((substr($record, -2) === "\r\n") ? 2 : ((strpbrk(substr($record, -1), "\r\n") !== FALSE) ? 1 : 0)));)php");
        php.line(u"            $ascii = !preg_match($unsafe, $text);");
        php.line(u"            if ($text === '')");
        php.line(u"            {");
        php.line(u"               $row = array(NULL);");
        php.line(u"            }");
        php.line(uR"php(            else if (strpbrk($text, "\"\r") === FALSE))php");
        php.line(u"            {");
        php.line(u"               $row = explode($separator, $text);");
        php.line(u"            }");
        // The usual quoted line: every value in quotes, none holding a quote.
        if (separator != u"\"") {
            php.line(uR"php(            else if ($text[0] === '"' && substr($text, -1) === '"' && substr_count($text, '"') == 2 * count($row = explode('"' . $separator . '"', substr($text, 1, -1))) && ($ascii || preg_match('//u', $text))))php");
            php.line(u"            {");
            php.line(u"            }");
        }
        php.line(u"            else");
        php.line(u"            {");
        php.line(u"               $ascii = FALSE;");
        php.line(u"               preg_match_all($field, $separator . $text, $m, PREG_PATTERN_ORDER | PREG_UNMATCHED_AS_NULL);");
        php.line(u"               $whole = strlen(implode('', $m[0])) == strlen($text) + 1;");
        // A quoted value goes on in the next line; a very long one is left to fgetcsv, from a
        // temporary copy of the rest of the file.
        php.line(u"               if (!$whole && $line !== FALSE)");
        php.line(u"               {");
        php.line(u"                  if (strlen($record) <= 65536)");
        php.line(u"                  {");
        php.line(u"                     continue;");
        php.line(u"                  }");
        php.line(u"                  $rest = fopen('php://temp/maxmemory:1048576', 'w+b');");
        php.line(u"                  fwrite($rest, $record . substr($leftover, $taken));");
        php.line(u"                  stream_copy_to_stream($handle, $rest);");
        php.line(u"                  rewind($rest);");
        php.line(u"                  break;");
        php.line(u"               }");
        php.line(u"               if (!$whole || !preg_match('//u', $text))");
        php.line(u"               {");
        php.line(u"                  $row = str_getcsv($record, $separator, '\"', '');");
        php.line(u"               }");
        php.line(u"               else");
        php.line(u"               {");
        php.line(u"                  $row = array();");
        php.line(u"                  foreach ($m[3] as $i => $plain)");
        php.line(u"                  {");
        php.line(uR"php(                     $row[] = ($plain === NULL) ? str_replace('""', '"', $m[1][$i]) . $m[2][$i] : $plain;)php");
        php.line(u"                  }");
        // An unquoted value loses one line end at its end, as fgetcsv has it.
        php.line(uR"php(                  if (strpos($text, "\r") !== FALSE))php");
        php.line(u"                  {");
        php.line(u"                     foreach ($m[3] as $i => $plain)");
        php.line(u"                     {");
        php.line(uR"php(                        $row[$i] = ($plain === NULL) ? $row[$i] : preg_replace('/(?:\r\n|[\r\n])\z/', '', $plain);)php");
        php.line(u"                     }");
        php.line(u"                  }");
        php.line(u"               }");
        php.line(u"            }");
        php.line(u"            $record = '';");
        php.line(u"            if ($ascii && isset($row[7]))");
        php.line(u"            {");
        php.line(u"               $out .= ($count++ ? ',{\"title\":\"' : '{\"title\":\"') . $row[0] . '\",\"date\":\"' . $row[1] . "
                 u"'\",\"starttime\":\"' . $row[2] . '\",\"enddate\":\"' . $row[3] . '\",\"endtime\":\"' . $row[4] . "
                 u"'\",\"color\":\"' . $row[5] . '\",\"url\":\"' . $row[6] . '\",\"description\":\"' . $row[7] . '\"}';");
        writeFlush(php, u"               ");
        php.line(u"               continue;");
        php.line(u"            }");
        writeCsvEvent(php, u"            ");
        php.line(u"         }");
        php.line(u"         if ($rest !== NULL)");
        php.line(u"         {");
        php.line(u"            while (($row = fgetcsv($rest, 0, $separator, '\"', '')) !== FALSE)");
        php.line(u"            {");
        writeCsvEvent(php, u"               ");
        php.line(u"            }");
        php.line(u"            fclose($rest);");
        php.line(u"         }");
        checkFileEnd(php, u"         ", u"$handle");
    } else {
        // A byte that the file does not hold stands in for the separator while fgetcsv splits the
        // rows, and turns back into the separator inside quoted values. The file goes to a
        // temporary stream first (on disk once it is large), which tells the bytes it holds.
        php.line(u"         $separator = '", quoted(separator), u"';");
        php.line(u"         $raw = fopen('php://temp/maxmemory:1048576', 'w+b');");
        php.line(u"         $seen = '';");
        php.line(u"         while (($chunk = fread($handle, 262144)) !== FALSE && $chunk !== '')");
        php.line(u"         {");
        php.line(u"            $seen = count_chars($seen . count_chars($chunk, 3), 3);");
        php.line(u"            fwrite($raw, $chunk);");
        php.line(u"         }");
        checkFileEnd(php, u"         ", u"$handle");
        php.line(u"         for ($mark = 31; $mark > 1 && ($mark == 10 || $mark == 13 || strpos($seen, chr($mark)) !== FALSE); $mark--);");
        php.line(u"         $mark = chr($mark);");
        // A piece ends before a byte that can begin a character, so no separator is cut in two.
        php.line(u"         rewind($raw);");
        php.line(u"         $rows = fopen('php://temp/maxmemory:1048576', 'w+b');");
        php.line(u"         $carry = '';");
        php.line(u"         while (($chunk = fread($raw, 262144)) !== FALSE && $chunk !== '')");
        php.line(u"         {");
        php.line(u"            $piece = $carry . $chunk;");
        php.line(u"            $cut = strlen($piece);");
        php.line(u"            for ($back = 1; $back <= 4 && $back <= strlen($piece); $back++)");
        php.line(u"            {");
        php.line(u"               if ((ord($piece[strlen($piece) - $back]) & 0xC0) != 0x80)");
        php.line(u"               {");
        php.line(u"                  $cut = strlen($piece) - $back;");
        php.line(u"                  break;");
        php.line(u"               }");
        php.line(u"            }");
        php.line(u"            fwrite($rows, str_replace($separator, $mark, substr($piece, 0, $cut)));");
        php.line(u"            $carry = substr($piece, $cut);");
        php.line(u"         }");
        php.line(u"         fwrite($rows, str_replace($separator, $mark, $carry));");
        php.line(u"         fclose($raw);");
        php.line(u"         rewind($rows);");
        php.line(u"         while (($row = fgetcsv($rows, 0, $mark, '\"', '')) !== FALSE)");
        php.line(u"         {");
        php.line(u"            $event = array();");
        php.line(u"            foreach (['title', 'date', 'starttime', 'enddate', 'endtime', 'color', 'url', 'description'] as $i => $col)");
        php.line(u"            {");
        php.line(u"               $event[$col] = isset($row[$i]) ? str_replace($mark, $separator, $row[$i]) : NULL;");
        php.line(u"            }");
        php.line(u"            $out .= ($count++ ? ',' : '') . json_encode($event, $flags);");
        writeFlush(php, u"            ");
        php.line(u"         }");
        php.line(u"         fclose($rows);");
    }
    closeBlock(php, {u"         if (isset($handle) && $handle !== FALSE) { fclose($handle); }"});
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
    openBlock(php, u"the MySQL table '" + s.m_strMySqlTable + u"' of database '" + s.m_strMySqlDatabase + u"' on '" +
                       s.m_strMySqlServer + u"':");
    php.line(u"         $mysql_host = '", quoted(s.m_strMySqlServer), u"';");
    php.line(u"         $mysql_database = '", quoted(s.m_strMySqlDatabase), u"';");
    php.line(u"         $mysql_user = '", quoted(s.m_strMySqlUsername), u"';");
    php.line(u"         $mysql_password = '", quoted(s.m_strMySqlPassword), u"';");
    // The same error handling on every PHP version: mysqli throws, and only the exception's
    // message is logged, which never holds the connection's arguments.
    php.line(u"         mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);");
    php.line(u"         $db = mysqli_init();");
    php.line(u"         mysqli_options($db, MYSQLI_OPT_CONNECT_TIMEOUT, ", kConnectSeconds, u");");
    php.line(u"         mysqli_options($db, MYSQLI_OPT_READ_TIMEOUT, ", kReadSeconds, u");");
    php.line(u"         mysqli_real_connect($db, $mysql_host, $mysql_user, $mysql_password);");
    php.line(u"         $connected = TRUE;");
    php.line(u"         mysqli_select_db($db, $mysql_database);");
    php.line(u"         mysqli_set_charset($db, 'utf8mb4');");
    php.line(u"         $sql = \"", EscapePhpDoubleQuoted(sql), u"\";");
    // Rows come from the server as they are read, not all held first.
    php.line(u"         $result = mysqli_query($db, $sql, MYSQLI_USE_RESULT);");
    php.line(u"         $names = array_column(mysqli_fetch_fields($result), 'name');");
    php.line(u"         $missing = array_diff(['name', 'description', 'startdate', 'starttime', 'endtime', 'color', 'url'], $names);");
    php.line(u"         if ($missing)");
    php.line(u"         {");
    php.line(u"            $fail('has no column ' . implode(', ', $missing) . '; the events show those values empty');");
    php.line(u"         }");
    // Rows come as lists, cheaper than keyed arrays; a column that is missing reads as null. A row
    // whose values are all printable ASCII that needs no escape of the page's is written as it
    // stands, without json_encode.
    php.line(u"         $column = array_flip($names);");
    php.line(u"         [$title, $description, $date, $start, $end, $color, $link] = array_map(function ($name) use ($column) { return $column[$name] ?? -1; }, "
             u"['name', 'description', 'startdate', 'starttime', 'endtime', 'color', 'url']);");
    php.line(uR"php(         $unsafe = '/[^\x20\x21\x23-\x25\x28-\x3B\x3D\x3F-\x5B\x5D-\x7E]/';)php");
    php.line(u"         $write = function ($row) use (&$out, &$count, $flags, $unsafe, $title, $description, $date, $start, $end, $color, $link)");
    php.line(u"         {");
    php.line(u"            if (", kAllValuesSet, u" && "
             uR"php(!preg_match($unsafe, "{$row[$title]}{$row[$description]}{$row[$date]}{$row[$start]}{$row[$end]}{$row[$color]}{$row[$link]}")))php");
    php.line(u"            {");
    php.line(u"               $out .= ($count++ ? ',' : '') . ", kPlainEvent, u";");
    php.line(u"            }");
    php.line(u"            else");
    php.line(u"            {");
    php.line(u"               $out .= ($count++ ? ',' : '') . json_encode(array('title' => $row[$title] ?? NULL, "
             u"'description' => $row[$description] ?? NULL, 'date' => $row[$date] ?? NULL, "
             u"'starttime' => $row[$start] ?? NULL, 'endtime' => $row[$end] ?? NULL, "
             u"'color' => $row[$color] ?? NULL, 'url' => $row[$link] ?? NULL), $flags);");
    php.line(u"            }");
    php.line(u"         };");
    // Testing each row's values costs more than writing them. The rows whose values are all set
    // are written as they stand into a batch of up to 64 KB, and the batch is tested once: it
    // holds only the bytes that need no escape, besides the quotes, and exactly the 28 quotes of
    // each row's own keys and values, when each of its values does. A batch that fails is
    // written a row at a time, and so are the rows that follow it for a while, longer after each
    // batch that fails, so that a table of values that need escapes pays little for the test.
    php.line(u"         $allowed = array_flip(array_merge(range(32, 37), range(40, 59), [61], range(63, 91), range(93, 126)));");
    php.line(u"         $batch = [];");
    php.line(u"         $texts = [];");
    php.line(u"         $size = 0;");
    php.line(u"         $singly = 0;");
    php.line(u"         $backoff = 64;");
    php.line(u"         $emit = function () use (&$batch, &$texts, &$size, &$singly, &$backoff, &$out, &$count, $allowed, $write)");
    php.line(u"         {");
    php.line(u"            $text = implode(',', $texts);");
    php.line(u"            $bytes = count_chars($text, 1);");
    php.line(u"            if (!array_diff_key($bytes, $allowed) && $bytes[34] == 28 * count($batch))");
    php.line(u"            {");
    php.line(u"               $out .= ($count ? ',' : '') . $text;");
    php.line(u"               $count += count($batch);");
    php.line(u"               $backoff = 64;");
    php.line(u"            }");
    php.line(u"            else");
    php.line(u"            {");
    php.line(u"               foreach ($batch as $row)");
    php.line(u"               {");
    php.line(u"                  $write($row);");
    php.line(u"               }");
    php.line(u"               $singly = $backoff;");
    php.line(u"               $backoff = min($backoff * 2, 8192);");
    php.line(u"            }");
    php.line(u"            $batch = [];");
    php.line(u"            $texts = [];");
    php.line(u"            $size = 0;");
    php.line(u"         };");
    php.line(u"         while ($row = mysqli_fetch_row($result))");
    php.line(u"         {");
    php.line(u"            if ($singly == 0 && ", kAllValuesSet, u")");
    php.line(u"            {");
    php.line(u"               $batch[] = $row;");
    php.line(u"               $size += strlen($texts[] = ", kPlainEvent, u");");
    php.line(u"               if ($size < 65536)");
    php.line(u"               {");
    php.line(u"                  continue;");
    php.line(u"               }");
    php.line(u"               $emit();");
    php.line(u"            }");
    php.line(u"            else");
    php.line(u"            {");
    php.line(u"               if ($batch)");
    php.line(u"               {");
    php.line(u"                  $emit();");
    php.line(u"               }");
    php.line(u"               $singly -= ($singly > 0) ? 1 : 0;");
    php.line(u"               $write($row);");
    php.line(u"            }");
    writeFlush(php, u"            ");
    php.line(u"         }");
    php.line(u"         if ($batch)");
    php.line(u"         {");
    php.line(u"            $emit();");
    php.line(u"         }");
    // A read that fails among the rows may end them without an exception on some versions.
    php.line(u"         if (mysqli_errno($db) != 0)");
    php.line(u"         {");
    php.line(u"            $fail('SQL QUERY ERROR: ' . mysqli_error($db) . '; the list shows its first ' . $count . ' events');");
    php.line(u"            return;");
    php.line(u"         }");
    php.line(u"         mysqli_free_result($result);");
    php.line(u"      }");
    php.line(u"      catch (mysqli_sql_exception $e)");
    php.line(u"      {");
    php.line(u"         $fail('SQL QUERY ERROR: ' . $e->getMessage());");
    // The rows of a batch that a failing read left untested are written with what came before.
    closeBlock(php, {u"         if (!empty($batch)) { $emit(); }",
                     u"         if (isset($connected)) { try { mysqli_close($db); } catch (Throwable $e) { } }"});
    return php.take();
}

CString GenerateJsonLoader(const CBrindleExtension& s)
{
    LineWriter php;
    openBlock(php, u"the JSON file '" + addressForLog(s.m_strUrl) + u"'");
    openFile(php, s.m_strUrl);
    // PHP reads JSON only whole, which takes many times the file's size in memory. The file is
    // read a piece at a time instead, and each entry of the array is found by its brackets and
    // quotes, decoded and encoded again on its own: the same text as the whole array gives, with
    // the same escapes as the other sources.
    php.line(u"         $value = '(?(DEFINE)(?<s>\"(?:[^\"\\\\\\\\]++|\\\\\\\\.)*+\")(?<c>(?:[^\\[\\]{}\"]++|(?&s)|(?&o)|(?&a))*+)"
             u"(?<o>\\{(?&c)\\})(?<a>\\[(?&c)\\]))[ \\t\\n\\r]*+(?<v>(?&o)|(?&a)|(?&s)|[^\\[\\]{}\",: \\t\\n\\r]++)';");
    php.line(u"         $entry = '/' . $value . '[ \\t\\n\\r]*+(?<d>[,\\]])/As';");
    // Most entries go in runs: every whole entry in the piece read so far that a comma follows,
    // decoded and encoded together.
    php.line(u"         $run = '/' . substr($value, 0, strrpos($value, '[ \\t')) . '(?:[ \\t\\n\\r]*+(?:(?&o)|(?&a)|(?&s)|[^\\[\\]{}\",: \\t\\n\\r]++)[ \\t\\n\\r]*+,)++/As';");
    // Most files hold flat objects already written as the page writes them: strings of printable
    // ASCII that need no escape of the page's, whole numbers, true, false and null, without
    // blanks. When the first entry is such an object and names no key twice (a repeated key keeps
    // only its last value), the entries of its shape, the same keys in the same order, go out as
    // they stand.
    php.line(uR"php(         $string = '"(?:[\x20\x21\x23-\x25\x28-\x3B\x3D\x3F-\x5B\x5D-\x7E]|\\\\[\\\\nrt])*+"';)php");
    php.line(uR"php(         $scalar = '(?:' . $string . '|null|true|false|0|-?[1-9][0-9]{0,14}+)';)php");
    php.line(uR"php(         $shaped = '/\{' . $string . ':' . $scalar . '(?:,' . $string . ':' . $scalar . ')*+\},/A';)php");
    php.line(u"         $singly = 0;");
    php.line(u"         $buffer = '';");
    php.line(u"         $at = 0;");
    php.line(u"         $more = function () use ($handle, &$buffer, &$at)");
    php.line(u"         {");
    php.line(u"            $buffer = substr($buffer, $at);");
    php.line(u"            $at = 0;");
    php.line(u"            $chunk = fread($handle, 262144);");
    php.line(u"            if ($chunk === FALSE || $chunk === '')");
    php.line(u"            {");
    php.line(u"               return FALSE;");
    php.line(u"            }");
    php.line(u"            $buffer .= $chunk;");
    php.line(u"            return TRUE;");
    php.line(u"         };");
    php.line(u"         $blanks = function () use (&$buffer, &$at, $more)");
    php.line(u"         {");
    php.line(u"            while (($at += strspn($buffer, \" \\t\\n\\r\", $at)) == strlen($buffer) && $more());");
    php.line(u"            return $at < strlen($buffer);");
    php.line(u"         };");
    // A byte order mark is read as the authoring tools read it.
    php.line(u"         while (strlen($buffer) < 3 && $more());");
    php.line(u"         if (strncmp($buffer, \"\\xEF\\xBB\\xBF\", 3) == 0)");
    php.line(u"         {");
    php.line(u"            $at = 3;");
    php.line(u"         }");
    php.line(u"         if (!$blanks())");
    php.line(u"         {");
    checkFileEnd(php, u"            ", u"$handle");
    php.line(u"            $fail('is empty');");
    php.line(u"            return;");
    php.line(u"         }");
    php.line(u"         if ($buffer[$at] != '[')");
    php.line(u"         {");
    php.line(u"            $fail('is not a JSON array');");
    php.line(u"            return;");
    php.line(u"         }");
    php.line(u"         $at++;");
    php.line(u"         $ended = $blanks() && $buffer[$at] == ']';");
    php.line(u"         $at += $ended ? 1 : 0;");
    php.line(u"         $skipped = 0;");
    php.line(uR"php(         if (!$ended && preg_match($shaped, $buffer, $m, 0, $at) && preg_match_all('/(' . $string . '):/', $m[0], $names) == count((array) json_decode(substr($m[0], 0, -1)))))php");
    php.line(u"         {");
    php.line(uR"php(            $shaped = '/\G\{' . implode(':' . $scalar . ',', array_map(function ($name) { return preg_quote($name, '/'); }, $names[1])) . ':' . $scalar . '\},/';)php");
    php.line(u"         }");
    php.line(u"         else");
    php.line(u"         {");
    php.line(u"            $shaped = NULL;");
    php.line(u"         }");
    php.line(u"         while (!$ended)");
    php.line(u"         {");
    php.line(u"            if ($shaped !== NULL && $at >= $singly && preg_match_all($shaped, $buffer, $m, PREG_PATTERN_ORDER, $at))");
    php.line(u"            {");
    php.line(u"               $text = implode('', $m[0]);");
    php.line(u"               $at += strlen($text);");
    php.line(u"               $out .= ($count ? ',' : '') . substr($text, 0, -1);");
    php.line(u"               $count += count($m[0]);");
    writeFlush(php, u"               ");
    php.line(u"               continue;");
    php.line(u"            }");
    php.line(u"            if ($at >= $singly && preg_match($run, $buffer, $m, 0, $at))");
    php.line(u"            {");
    php.line(u"               $batch = json_decode('[' . substr($m[0], 0, -1) . ']', FALSE, 512, JSON_INVALID_UTF8_SUBSTITUTE);");
    php.line(u"               $text = is_array($batch) ? json_encode($batch, $flags) : FALSE;");
    php.line(u"               if ($text !== FALSE)");
    php.line(u"               {");
    php.line(u"                  $at += strlen($m[0]);");
    php.line(u"                  $out .= ($count ? ',' : '') . substr($text, 1, -1);");
    php.line(u"                  $count += count($batch);");
    writeFlush(php, u"                  ");
    php.line(u"                  continue;");
    php.line(u"               }");
    // An entry of the run that cannot be read or written: its entries one by one, which tells
    // which.
    php.line(u"               $singly = $at + strlen($m[0]);");
    php.line(u"            }");
    php.line(u"            if (!preg_match($entry, $buffer, $m, 0, $at))");
    php.line(u"            {");
    php.line(u"               if (preg_last_error() != PREG_NO_ERROR)");
    php.line(u"               {");
    php.line(u"                  $fail('could not be read after ' . $count . ' events: ' . preg_last_error_msg());");
    php.line(u"                  return;");
    php.line(u"               }");
    php.line(u"               if (strlen($buffer) - $at > ", kLargestJsonEntry, u")");
    php.line(u"               {");
    php.line(u"                  $fail('has an entry larger than ", kLargestJsonEntry, u" bytes or is not JSON after ' . $count . ' events');");
    php.line(u"                  return;");
    php.line(u"               }");
    php.line(u"               if ($more())");
    php.line(u"               {");
    php.line(u"                  continue;");
    php.line(u"               }");
    checkFileEnd(php, u"               ", u"$handle");
    php.line(u"               $broken = preg_match('/' . $value . '[ \\t\\n\\r]*+[^ \\t\\n\\r,\\]]/As', $buffer, $m, 0, $at) || "
             u"preg_match('/[ \\t\\n\\r]*+[,\\]}:]/A', $buffer, $m, 0, $at);");
    php.line(u"               $fail($broken ? 'is not valid JSON after ' . $count . ' events' : 'is truncated: the array ends after ' . $count . ' events');");
    php.line(u"               return;");
    php.line(u"            }");
    php.line(u"            $at += strlen($m[0]);");
    php.line(u"            $ended = $m['d'] == ']';");
    php.line(u"            $event = json_decode($m['v'], FALSE, 511, JSON_INVALID_UTF8_SUBSTITUTE);");
    php.line(u"            if ($event === NULL && json_last_error() != JSON_ERROR_NONE)");
    php.line(u"            {");
    php.line(u"               $fail('is not valid JSON after ' . $count . ' events: ' . json_last_error_msg());");
    php.line(u"               return;");
    php.line(u"            }");
    php.line(u"            $text = json_encode($event, $flags);");
    php.line(u"            if ($text === FALSE)");
    php.line(u"            {");
    php.line(u"               $skipped++;");
    php.line(u"               continue;");
    php.line(u"            }");
    php.line(u"            $out .= ($count++ ? ',' : '') . $text;");
    writeFlush(php, u"            ");
    php.line(u"         }");
    php.line(u"         if ($skipped)");
    php.line(u"         {");
    php.line(u"            $fail('has ' . $skipped . ' entries that cannot be written as JSON; they are left out');");
    php.line(u"         }");
    php.line(u"         if ($blanks())");
    php.line(u"         {");
    php.line(u"            $fail('holds more after the array; the list shows the array');");
    php.line(u"         }");
    closeBlock(php, {u"         if (isset($handle) && $handle !== FALSE) { fclose($handle); }"});
    return php.take();
}
