<?php
   $events = array();
   if (($handle = @fopen('http://127.0.0.1:8080/events.csv', 'r')) !== FALSE)
   {
      $fields = ['title', 'date', 'starttime', 'enddate', 'endtime', 'color', 'url', 'description'];
      while (($row = fgetcsv($handle, 0, ',', '"', '')) !== FALSE)
      {
         $event = array();
         foreach ($fields as $i => $col)
         {
            $event[strtolower($col)] = $row[$i] ?? null;
         }
         $events[] = $event;
      }
      fclose($handle);
   }
   $events_json = json_encode($events, JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE);
?>
   var events = <?php echo $events_json; ?>;
