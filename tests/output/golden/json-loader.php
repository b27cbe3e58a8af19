<?php
   $events_json = @file_get_contents('http://127.0.0.1:8080/events.json');
   $events = ($events_json === FALSE) ? NULL : json_decode($events_json, FALSE, 512, JSON_INVALID_UTF8_SUBSTITUTE);
   if (!is_array($events))
   {
      $events = array();
   }
   $events_json = json_encode($events, JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE);
   if ($events_json === FALSE)
   {
      $events_json = '[]';
   }
?>
   var events = <?php echo $events_json; ?>;
