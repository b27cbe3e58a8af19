<?php
   $docket_events = function ()
   {
      $source = 'the JSON file \'http://127.0.0.1:8080/events.json\'';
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
         $url = 'http://127.0.0.1:8080/events.json';
         $context = stream_context_create(array('http' => array('timeout' => 5)));
         $handle = fopen($url, 'rb', FALSE, $context);
         if ($handle === FALSE)
         {
            $fail('could not be opened: ' . preg_replace('/^\w+\(.*?\): /s', '', str_replace($url, '', $reason)));
            return;
         }
         stream_set_timeout($handle, 5);
         $reason = '';
         $value = '(?(DEFINE)(?<s>"(?:[^"\\\\]++|\\\\.)*+")(?<c>(?:[^\[\]{}"]++|(?&s)|(?&o)|(?&a))*+)(?<o>\{(?&c)\})(?<a>\[(?&c)\]))[ \t\n\r]*+(?<v>(?&o)|(?&a)|(?&s)|[^\[\]{}",: \t\n\r]++)';
         $entry = '/' . $value . '[ \t\n\r]*+(?<d>[,\]])/As';
         $run = '/' . substr($value, 0, strrpos($value, '[ \t')) . '(?:[ \t\n\r]*+(?:(?&o)|(?&a)|(?&s)|[^\[\]{}",: \t\n\r]++)[ \t\n\r]*+,)++/As';
         $string = '"(?:[\x20\x21\x23-\x25\x28-\x3B\x3D\x3F-\x5B\x5D-\x7E]|\\\\[\\\\nrt])*+"';
         $scalar = '(?:' . $string . '|null|true|false|0|-?[1-9][0-9]{0,14}+)';
         $shaped = '/\{' . $string . ':' . $scalar . '(?:,' . $string . ':' . $scalar . ')*+\},/A';
         $singly = 0;
         $buffer = '';
         $at = 0;
         $more = function () use ($handle, &$buffer, &$at)
         {
            $buffer = substr($buffer, $at);
            $at = 0;
            $chunk = fread($handle, 262144);
            if ($chunk === FALSE || $chunk === '')
            {
               return FALSE;
            }
            $buffer .= $chunk;
            return TRUE;
         };
         $blanks = function () use (&$buffer, &$at, $more)
         {
            while (($at += strspn($buffer, " \t\n\r", $at)) == strlen($buffer) && $more());
            return $at < strlen($buffer);
         };
         while (strlen($buffer) < 3 && $more());
         if (strncmp($buffer, "\xEF\xBB\xBF", 3) == 0)
         {
            $at = 3;
         }
         if (!$blanks())
         {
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
            $fail('is empty');
            return;
         }
         if ($buffer[$at] != '[')
         {
            $fail('is not a JSON array');
            return;
         }
         $at++;
         $ended = $blanks() && $buffer[$at] == ']';
         $at += $ended ? 1 : 0;
         $skipped = 0;
         if (!$ended && preg_match($shaped, $buffer, $m, 0, $at) && preg_match_all('/(' . $string . '):/', $m[0], $names) == count((array) json_decode(substr($m[0], 0, -1))))
         {
            $shaped = '/\G\{' . implode(':' . $scalar . ',', array_map(function ($name) { return preg_quote($name, '/'); }, $names[1])) . ':' . $scalar . '\},/';
         }
         else
         {
            $shaped = NULL;
         }
         while (!$ended)
         {
            if ($shaped !== NULL && $at >= $singly && preg_match_all($shaped, $buffer, $m, PREG_PATTERN_ORDER, $at))
            {
               $text = implode('', $m[0]);
               $at += strlen($text);
               $out .= ($count ? ',' : '') . substr($text, 0, -1);
               $count += count($m[0]);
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
            if ($at >= $singly && preg_match($run, $buffer, $m, 0, $at))
            {
               $batch = json_decode('[' . substr($m[0], 0, -1) . ']', FALSE, 512, JSON_INVALID_UTF8_SUBSTITUTE);
               $text = is_array($batch) ? json_encode($batch, $flags) : FALSE;
               if ($text !== FALSE)
               {
                  $at += strlen($m[0]);
                  $out .= ($count ? ',' : '') . substr($text, 1, -1);
                  $count += count($batch);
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
               $singly = $at + strlen($m[0]);
            }
            if (!preg_match($entry, $buffer, $m, 0, $at))
            {
               if (preg_last_error() != PREG_NO_ERROR)
               {
                  $fail('could not be read after ' . $count . ' events: ' . preg_last_error_msg());
                  return;
               }
               if (strlen($buffer) - $at > 8388608)
               {
                  $fail('has an entry larger than 8388608 bytes or is not JSON after ' . $count . ' events');
                  return;
               }
               if ($more())
               {
                  continue;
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
               $broken = preg_match('/' . $value . '[ \t\n\r]*+[^ \t\n\r,\]]/As', $buffer, $m, 0, $at) || preg_match('/[ \t\n\r]*+[,\]}:]/A', $buffer, $m, 0, $at);
               $fail($broken ? 'is not valid JSON after ' . $count . ' events' : 'is truncated: the array ends after ' . $count . ' events');
               return;
            }
            $at += strlen($m[0]);
            $ended = $m['d'] == ']';
            $event = json_decode($m['v'], FALSE, 511, JSON_INVALID_UTF8_SUBSTITUTE);
            if ($event === NULL && json_last_error() != JSON_ERROR_NONE)
            {
               $fail('is not valid JSON after ' . $count . ' events: ' . json_last_error_msg());
               return;
            }
            $text = json_encode($event, $flags);
            if ($text === FALSE)
            {
               $skipped++;
               continue;
            }
            $out .= ($count++ ? ',' : '') . $text;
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
         if ($skipped)
         {
            $fail('has ' . $skipped . ' entries that cannot be written as JSON; they are left out');
         }
         if ($blanks())
         {
            $fail('holds more after the array; the list shows the array');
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
