<?php
   $docket_events = function ()
   {
      $source = 'the CSV file \'http://127.0.0.1:8080/events.csv\'';
      $shown = ini_set('display_errors', '0');
      $reason = '';
      set_error_handler(function ($level, $message) use (&$reason) { $reason = $message; return TRUE; });
      $fail = function ($why) use ($source) { error_log('Docket: ' . $source . ' ' . $why); };
      $flags = JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE;
      $limit = ini_get('memory_limit');
      $memory = (int) $limit * (['k' => 1024, 'm' => 1048576, 'g' => 1073741824][strtolower(substr($limit, -1))] ?? 1) * 0.75;
      $seconds = (int) ini_get('max_execution_time');
      $deadline = microtime(TRUE) + (($seconds > 0) ? min(20, $seconds * 0.6) : 20);
      $out = '[';
      $count = 0;
      try
      {
         $url = 'http://127.0.0.1:8080/events.csv';
         $context = stream_context_create(array('http' => array('timeout' => 5)));
         $handle = fopen($url, 'rb', FALSE, $context);
         if ($handle === FALSE)
         {
            $fail('could not be opened: ' . preg_replace('/^\w+\(.*?\): /s', '', str_replace($url, '', $reason)));
            return;
         }
         stream_set_timeout($handle, 5);
         $reason = '';
         $separator = ',';
         $quoted = preg_quote($separator, '/');
         $blank = '[' . preg_quote(str_replace($separator, '', " \t\n\x0B\x0C\r"), '/') . ']*+';
         $field = '/\G' . $quoted . '(?:' . $blank . '"((?:[^"]++|"")*+)"([^' . $quoted . ']*+)|(?!' . $blank . '")([^' . $quoted . ']*+))/';
         $unsafe = '/[^\x20-\x25\x28-\x3B\x3D\x3F-\x5B\x5D-\x7E]/';
         $leftover = '';
         $safe = implode('', array_diff(range(' ', '~'), ['"', '\\', '<', '>', '&', "'"]));
         $inQuotes = '"([' . preg_quote($safe, '/') . ']*+)"';
         $bare = '([' . preg_quote(str_replace($separator, '', $safe), '/') . ']*+)';
         $simple = '(?|' . $inQuotes . str_repeat($quoted . $inQuotes, 7) . '(?:' . $quoted . $inQuotes . ')*+|' . $bare . str_repeat($quoted . $bare, 7) . '(?:' . $quoted . $bare . ')*+)\r?\n';
         $skip = '/\A(?:' . $simple . ')*+/';
         $simple = '/\G' . $simple . '/';
         $template = '{"title":"$1","date":"$2","starttime":"$3","enddate":"$4","endtime":"$5","color":"$6","url":"$7","description":"$8"},';
         $carry = '';
         while (($chunk = fread($handle, 262144)) !== FALSE && $chunk !== '')
         {
            $piece = $carry . $chunk;
            $cut = strrpos($piece, "\n");
            if ($cut === FALSE)
            {
               $carry = $piece;
               if (strlen($carry) > 65536)
               {
                  break;
               }
               continue;
            }
            $lines = substr($piece, 0, $cut + 1);
            $carry = substr($piece, $cut + 1);
            $json = preg_replace($simple, $template, $lines, -1, $n);
            if ($json === NULL || $n != substr_count($lines, "\n"))
            {
               $after = preg_replace($skip, '', $lines) ?? $lines;
               $json = preg_replace($simple, $template, substr($lines, 0, strlen($lines) - strlen($after)), -1, $n);
               if ($json === NULL)
               {
                  $after = $lines;
                  $n = 0;
               }
               $leftover = $after;
            }
            if ($n > 0)
            {
               $out .= ($count ? ',' : '') . substr($json, 0, -1);
               $count += $n;
               if (strlen($out) > 65536)
               {
                  echo $out;
                  $out = '';
                  if (microtime(TRUE) > $deadline)
                  {
                     $fail('took too long to read; the list shows its first ' . $count . ' events');
                     return;
                  }
                  if ($memory > 0 && memory_get_usage() > $memory)
                  {
                     $fail('needs more memory than memory_limit allows; the list shows its first ' . $count . ' events');
                     return;
                  }
               }
            }
            if ($leftover !== '')
            {
               break;
            }
         }
         $leftover .= $carry;
         $taken = 0;
         $take = function () use ($handle, &$leftover, &$taken)
         {
            if ($taken >= strlen($leftover))
            {
               return fgets($handle);
            }
            $end = strpos($leftover, "\n", $taken);
            $line = substr($leftover, $taken, ($end === FALSE) ? NULL : $end + 1 - $taken);
            $taken = ($end === FALSE) ? strlen($leftover) : $end + 1;
            return ($end === FALSE) ? $line . fgets($handle) : $line;
         };
         $record = '';
         $rest = NULL;
         while (($line = $take()) !== FALSE || $record !== '')
         {
            $record .= ($line === FALSE) ? '' : $line;
            $text = substr($record, 0, strlen($record) - ((substr($record, -2) === "\r\n") ? 2 : ((strpbrk(substr($record, -1), "\r\n") !== FALSE) ? 1 : 0)));
            $ascii = !preg_match($unsafe, $text);
            if ($text === '')
            {
               $row = array(NULL);
            }
            else if (strpbrk($text, "\"\r") === FALSE)
            {
               $row = explode($separator, $text);
            }
            else if ($text[0] === '"' && substr($text, -1) === '"' && substr_count($text, '"') == 2 * count($row = explode('"' . $separator . '"', substr($text, 1, -1))) && ($ascii || preg_match('//u', $text)))
            {
            }
            else
            {
               $ascii = FALSE;
               preg_match_all($field, $separator . $text, $m, PREG_PATTERN_ORDER | PREG_UNMATCHED_AS_NULL);
               $whole = strlen(implode('', $m[0])) == strlen($text) + 1;
               if (!$whole && $line !== FALSE)
               {
                  if (strlen($record) <= 65536)
                  {
                     continue;
                  }
                  $rest = fopen('php://temp/maxmemory:1048576', 'w+b');
                  fwrite($rest, $record . substr($leftover, $taken));
                  stream_copy_to_stream($handle, $rest);
                  rewind($rest);
                  break;
               }
               if (!$whole || !preg_match('//u', $text))
               {
                  $row = str_getcsv($record, $separator, '"', '');
               }
               else
               {
                  $row = array();
                  foreach ($m[3] as $i => $plain)
                  {
                     $row[] = ($plain === NULL) ? str_replace('""', '"', $m[1][$i]) . $m[2][$i] : $plain;
                  }
                  if (strpos($text, "\r") !== FALSE)
                  {
                     foreach ($m[3] as $i => $plain)
                     {
                        $row[$i] = ($plain === NULL) ? $row[$i] : preg_replace('/(?:\r\n|[\r\n])\z/', '', $plain);
                     }
                  }
               }
            }
            $record = '';
            if ($ascii && isset($row[7]))
            {
               $out .= ($count++ ? ',{"title":"' : '{"title":"') . $row[0] . '","date":"' . $row[1] . '","starttime":"' . $row[2] . '","enddate":"' . $row[3] . '","endtime":"' . $row[4] . '","color":"' . $row[5] . '","url":"' . $row[6] . '","description":"' . $row[7] . '"}';
               if (strlen($out) > 65536)
               {
                  echo $out;
                  $out = '';
                  if (microtime(TRUE) > $deadline)
                  {
                     $fail('took too long to read; the list shows its first ' . $count . ' events');
                     return;
                  }
                  if ($memory > 0 && memory_get_usage() > $memory)
                  {
                     $fail('needs more memory than memory_limit allows; the list shows its first ' . $count . ' events');
                     return;
                  }
               }
               continue;
            }
            $out .= ($count++ ? ',' : '') . json_encode(array('title' => $row[0] ?? NULL, 'date' => $row[1] ?? NULL, 'starttime' => $row[2] ?? NULL, 'enddate' => $row[3] ?? NULL, 'endtime' => $row[4] ?? NULL, 'color' => $row[5] ?? NULL, 'url' => $row[6] ?? NULL, 'description' => $row[7] ?? NULL), $flags);
            if (strlen($out) > 65536)
            {
               echo $out;
               $out = '';
               if (microtime(TRUE) > $deadline)
               {
                  $fail('took too long to read; the list shows its first ' . $count . ' events');
                  return;
               }
               if ($memory > 0 && memory_get_usage() > $memory)
               {
                  $fail('needs more memory than memory_limit allows; the list shows its first ' . $count . ' events');
                  return;
               }
            }
         }
         if ($rest !== NULL)
         {
            while (($row = fgetcsv($rest, 0, $separator, '"', '')) !== FALSE)
            {
               $out .= ($count++ ? ',' : '') . json_encode(array('title' => $row[0] ?? NULL, 'date' => $row[1] ?? NULL, 'starttime' => $row[2] ?? NULL, 'enddate' => $row[3] ?? NULL, 'endtime' => $row[4] ?? NULL, 'color' => $row[5] ?? NULL, 'url' => $row[6] ?? NULL, 'description' => $row[7] ?? NULL), $flags);
               if (strlen($out) > 65536)
               {
                  echo $out;
                  $out = '';
                  if (microtime(TRUE) > $deadline)
                  {
                     $fail('took too long to read; the list shows its first ' . $count . ' events');
                     return;
                  }
                  if ($memory > 0 && memory_get_usage() > $memory)
                  {
                     $fail('needs more memory than memory_limit allows; the list shows its first ' . $count . ' events');
                     return;
                  }
               }
            }
            fclose($rest);
         }
         $meta = stream_get_meta_data($handle);
         $length = NULL;
         foreach ((array) ($meta['wrapper_data'] ?? array()) as $header)
         {
            if (is_string($header) && preg_match('/^content-length:\s*(\d+)/i', $header, $m))
            {
               $length = (int) $m[1];
            }
         }
         if ($meta['timed_out'])
         {
            $fail('did not answer within 5 s; the list shows its first ' . $count . ' events');
            return;
         }
         if (!feof($handle) || $reason !== '')
         {
            $fail('could not be read to its end: ' . preg_replace('/^\w+\(.*?\): /s', '', str_replace($url, '', $reason)));
            return;
         }
         if ($length !== NULL && ftell($handle) < $length)
         {
            $fail('is truncated: ' . ftell($handle) . ' of ' . $length . ' bytes arrived');
            return;
         }
      }
      catch (Throwable $e)
      {
         $fail('could not be read: ' . $e->getMessage());
      }
      finally
      {
         if (isset($handle) && $handle !== FALSE) { fclose($handle); }
         echo $out . ']';
         restore_error_handler();
         if ($shown !== FALSE)
         {
            ini_set('display_errors', $shown);
         }
      }
   };
?>
   var events = <?php $docket_events(); ?>;
