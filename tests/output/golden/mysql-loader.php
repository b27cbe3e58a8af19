<?php
   $docket_events = function ()
   {
      $source = 'the MySQL table \'events\' of database \'calendar\' on \'127.0.0.1\':';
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
         $mysql_host = '127.0.0.1';
         $mysql_database = 'calendar';
         $mysql_user = 'docket';
         $mysql_password = 's3cret';
         mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
         $db = mysqli_init();
         mysqli_options($db, MYSQLI_OPT_CONNECT_TIMEOUT, 3);
         mysqli_options($db, MYSQLI_OPT_READ_TIMEOUT, 5);
         mysqli_real_connect($db, $mysql_host, $mysql_user, $mysql_password);
         $connected = TRUE;
         mysqli_select_db($db, $mysql_database);
         mysqli_set_charset($db, 'utf8mb4');
         $sql = "SELECT * FROM `events`";
         $result = mysqli_query($db, $sql, MYSQLI_USE_RESULT);
         $names = array_column(mysqli_fetch_fields($result), 'name');
         $missing = array_diff(['name', 'description', 'startdate', 'starttime', 'endtime', 'color', 'url'], $names);
         if ($missing)
         {
            $fail('has no column ' . implode(', ', $missing) . '; the events show those values empty');
         }
         $column = array_flip($names);
         [$title, $description, $date, $start, $end, $color, $link] = array_map(function ($name) use ($column) { return $column[$name] ?? -1; }, ['name', 'description', 'startdate', 'starttime', 'endtime', 'color', 'url']);
         $unsafe = '/[^\x20\x21\x23-\x25\x28-\x3B\x3D\x3F-\x5B\x5D-\x7E]/';
         $write = function ($row) use (&$out, &$count, $flags, $unsafe, $title, $description, $date, $start, $end, $color, $link)
         {
            if (isset($row[$title], $row[$description], $row[$date], $row[$start], $row[$end], $row[$color], $row[$link]) && !preg_match($unsafe, "{$row[$title]}{$row[$description]}{$row[$date]}{$row[$start]}{$row[$end]}{$row[$color]}{$row[$link]}"))
            {
               $out .= ($count++ ? ',' : '') . "{\"title\":\"{$row[$title]}\",\"description\":\"{$row[$description]}\",\"date\":\"{$row[$date]}\",\"starttime\":\"{$row[$start]}\",\"endtime\":\"{$row[$end]}\",\"color\":\"{$row[$color]}\",\"url\":\"{$row[$link]}\"}";
            }
            else
            {
               $out .= ($count++ ? ',' : '') . json_encode(array('title' => $row[$title] ?? NULL, 'description' => $row[$description] ?? NULL, 'date' => $row[$date] ?? NULL, 'starttime' => $row[$start] ?? NULL, 'endtime' => $row[$end] ?? NULL, 'color' => $row[$color] ?? NULL, 'url' => $row[$link] ?? NULL), $flags);
            }
         };
         $allowed = array_flip(array_merge(range(32, 37), range(40, 59), [61], range(63, 91), range(93, 126)));
         $batch = [];
         $texts = [];
         $size = 0;
         $singly = 0;
         $backoff = 64;
         $emit = function () use (&$batch, &$texts, &$size, &$singly, &$backoff, &$out, &$count, $allowed, $write)
         {
            $text = implode(',', $texts);
            $bytes = count_chars($text, 1);
            if (!array_diff_key($bytes, $allowed) && $bytes[34] == 28 * count($batch))
            {
               $out .= ($count ? ',' : '') . $text;
               $count += count($batch);
               $backoff = 64;
            }
            else
            {
               foreach ($batch as $row)
               {
                  $write($row);
               }
               $singly = $backoff;
               $backoff = min($backoff * 2, 8192);
            }
            $batch = [];
            $texts = [];
            $size = 0;
         };
         while ($row = mysqli_fetch_row($result))
         {
            if ($singly == 0 && isset($row[$title], $row[$description], $row[$date], $row[$start], $row[$end], $row[$color], $row[$link]))
            {
               $batch[] = $row;
               $size += strlen($texts[] = "{\"title\":\"{$row[$title]}\",\"description\":\"{$row[$description]}\",\"date\":\"{$row[$date]}\",\"starttime\":\"{$row[$start]}\",\"endtime\":\"{$row[$end]}\",\"color\":\"{$row[$color]}\",\"url\":\"{$row[$link]}\"}");
               if ($size < 65536)
               {
                  continue;
               }
               $emit();
            }
            else
            {
               if ($batch)
               {
                  $emit();
               }
               $singly -= ($singly > 0) ? 1 : 0;
               $write($row);
            }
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
         if ($batch)
         {
            $emit();
         }
         if (mysqli_errno($db) != 0)
         {
            $fail('SQL QUERY ERROR: ' . mysqli_error($db) . '; the list shows its first ' . $count . ' events');
            return;
         }
         mysqli_free_result($result);
      }
      catch (mysqli_sql_exception $e)
      {
         $fail('SQL QUERY ERROR: ' . $e->getMessage());
      }
      catch (Throwable $e)
      {
         $fail('could not be read: ' . $e->getMessage());
      }
      finally
      {
         if (!empty($batch)) { $emit(); }
         if (isset($connected)) { try { mysqli_close($db); } catch (Throwable $e) { } }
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
