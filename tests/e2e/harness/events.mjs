// Event tables for the page tests.

export const plainEvents = [
  { title: 'OPENING', date: '2023-03-04', starttime: '9:00 AM', enddate: '2023-03-04', endtime: '10:00 AM', color: '#00FF00', url: 'https://example.invalid/opening', description: 'Doors open.' },
  { title: 'TALK', date: '2023-04-15', starttime: '11:00 AM', enddate: '', endtime: '', color: '', url: '', description: 'A talk.' },
];

// Values that break a page or run script when they are inserted into JavaScript, HTML or PHP as
// they are. Each must come out as exactly this text, and none may run anything: the injected
// ones try to set window.__injected or open a dialog. No value holds '|' (the internal list's
// separator), and no backslash stands before a double quote (the CSV reader's escape).
export const hostileEvents = [
  { title: "Bob's \"party\"", description: "C:\\temp\\new \\' \\n \\u0041", date: '2023-03-01', starttime: '9:00', endtime: '' },
  { title: '</script><script>window.__injected = "title";</script>', description: '<img src=x onerror="window.__injected = \'img\'">', date: '2023-03-02', starttime: '<b>bold</b>', endtime: '</SCRIPT>' },
  { title: '$x ${y} {$z} `id` $(id) ?> <?php echo 1; ?>', description: 'line 1\r\nline 2\nline 3\rline 4\u2028line 5\u2029end', date: '2023-03-03', starttime: '10:00', endtime: '11:00' },
  { title: 'javascript link', url: 'javascript:window.__injected="link"', linked: false, date: '2023-03-04' },
  { title: 'hidden javascript link', url: ' JaVa\tScRiPt:window.__injected="link2"', linked: false, date: '2023-03-05' },
  { title: 'data link', url: 'data:text/html,<script>alert(1)</script>', linked: false, date: '2023-03-06' },
  { title: 'vbscript link', url: 'vbscript:msgbox(1)', linked: false, date: '2023-03-07' },
  { title: 'web link', url: "https://example.invalid/a?b=1&c='2'#\"x\"", date: '2023-03-08' },
  { title: 'relative link', url: 'page.html?x="><img src=x onerror=window.__injected=1>', date: '2023-03-09' },
  { title: 'mail link', url: 'mailto:someone@example.invalid', date: '2023-03-10' },
  { title: 'colour', color: 'red" onmouseover="window.__injected=\'color\'" x="', styled: false, date: '2023-03-11' },
  { title: 'Ünïcödé 😀 ✓ <!-- <script>', description: 'é — “quotes” &amp; &lt;', shows: { description: 'é — “quotes” & <' }, date: '2023-03-12', color: '#FF0000' },
  { title: 'colour with declarations', color: 'red;position:fixed;inset:0', styled: false, date: '2023-03-13' },
  { title: 'named colour', color: 'teal', date: '2023-03-14' },
  { title: 'short colour', color: '#0f0', date: '2023-03-15' },
  // Ends in a colour name: only a form anchored at both ends refuses it.
  { title: 'colour ending in a name', color: 'x" onmouseover="window.__injected=\'color\'" data-red', styled: false, date: '2023-03-16' },
  { title: 'phone link', url: 'tel:+1-555-0100', date: '2023-03-16' },
  { title: 'placeholder $ID$ #$ID$', description: '$ID$', date: '2023-03-17', starttime: '$ID$', endtime: '$' },
].map((event) => ({ starttime: '', enddate: '', endtime: '', color: '', url: '', description: '', ...event }));

// What a visitor sees of an event: the texts exactly (or what the event says it shows), the title
// linked to the address unless the event says the address must not become a link, the badge
// coloured unless the event says its colour must not reach the style, and no clock item without
// a time.
export function expectedRow(event) {
  const linked = event.url !== '' && event.linked !== false;
  const time = `${event.starttime}${event.endtime ? ` - ${event.endtime}` : ''}`;
  return {
    day: String(Number(event.date.slice(8))),
    title: event.title,
    href: linked ? event.url : null,
    time: time ? ` ${time}` : null,
    description: event.description,
    badgeStyle: event.color && event.styled !== false ? `background-color:${event.color}` : null,
    ...event.shows,
  };
}
