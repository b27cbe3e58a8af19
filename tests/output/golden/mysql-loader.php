<?php
   $mysql_host = '127.0.0.1';
   $mysql_database = 'calendar';
   $mysql_user = 'docket';
   $mysql_password = 's3cret';
   try
   {
      mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
      $db = mysqli_connect($mysql_host, $mysql_user, $mysql_password);
      mysqli_select_db($db, $mysql_database);
      mysqli_set_charset($db, 'utf8mb4');
      $sql = "SELECT * FROM `events`";
      $result = mysqli_query($db, $sql);
      $events = array();
      while ($row = mysqli_fetch_array($result, MYSQLI_ASSOC))
      {
         $event = array(
         'title' => $row['name'],
         'description' => $row['description'],
         'date' => $row['startdate'],
         'starttime' => $row['starttime'],
         'endtime' => $row['endtime'],
         'color' => $row['color'],
         'url' => $row['url']);
         $events[] = $event;
      }
      mysqli_close($db);
   }
   catch (Throwable $e)
   {
      error_log('SQL QUERY ERROR: ' . $e->getMessage());
      $events = array();
   }
   $events_json = json_encode($events, JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE);
?>
   var events = <?php echo $events_json; ?>;
