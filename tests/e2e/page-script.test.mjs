// What the page script makes of the values authors write: their inline formatting, dates the
// browser cannot read, month names with gaps and a damaged data source, as Chromium shows them.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { countForeignElements, launchBrowser, openPage, readRows } from './harness/browser.mjs';
import { eventRecord, writePage } from './harness/pages.mjs';
import { stopEverything } from './harness/processes.mjs';
import { makeTempDir } from './harness/servers.mjs';

let browser;
let folder;

before(async () => {
  browser = await launchBrowser();
  folder = makeTempDir();
});
after(stopEverything);

async function show(name, settings, events) {
  const file = path.join(folder, `${name}.html`);
  await writePage(file, settings, events && events.map(eventRecord));
  const { page, report } = await openPage(browser, pathToFileURL(file).href);
  assert.deepEqual(report.errors, []);
  assert.deepEqual(report.dialogs, []);
  return { page, report };
}

// A value as the author wrote it, and the HTML that the browser holds for it (its own
// serialization: text escapes only '&', '<' and '>').
const formatting = [
  ['Fish &amp; Chips<br>', 'Fish &amp; Chips<br>'],
  ['<b>bold</b> and <STRONG>strong</STRONG>', '<b>bold</b> and <strong>strong</strong>'],
  ['<i>i</i><em>em</em><u>u</u><small>s</small><span>sp</span><br/><BR />', '<i>i</i><em>em</em><u>u</u><small>s</small><span>sp</span><br><br>'],
  ['<b class="x" onclick="window.__injected=1">b</b >', '<b>b</b>'],
  ['<span style="position:fixed;inset:0">s</span>', '<span>s</span>'],
  ['<a href="https://example.invalid/?a=1&amp;b=2" target="_blank" onmouseover="window.__injected=2">site</a>', '<a href="https://example.invalid/?a=1&amp;b=2">site</a>'],
  ["<a href='tel:+1-555-0100'>call</a> <a href=mailto:x@example.invalid>mail</a>", '<a href="tel:+1-555-0100">call</a> <a href="mailto:x@example.invalid">mail</a>'],
  ['<a href="javascript:window.__injected=3">x</a>', '<a>x</a>'],
  ['<a href="java&#x09;script:window.__injected=4">x</a>', '<a>x</a>'],
  ['<a href="page.html">relative</a>', '<a href="page.html">relative</a>'],
  ['<b>left open <i>too', '<b>left open <i>too</i></b>'],
  ['</b>stray <i>a</b>', '&lt;/b&gt;stray <i>a&lt;/b&gt;</i>'],
  ['<b><i>crossed</b></i>', '<b><i>crossed</i></b>&lt;/i&gt;'],
  ['<script>window.__injected=5</script><img src=x onerror="window.__injected=6"><style>*{color:red}</style>',
    '&lt;script&gt;window.__injected=5&lt;/script&gt;&lt;img src=x onerror="window.__injected=6"&gt;&lt;style&gt;*{color:red}&lt;/style&gt;'],
  ['<svg onload="window.__injected=7"><iframe src="javascript:window.__injected=8">', '&lt;svg onload="window.__injected=7"&gt;&lt;iframe src="javascript:window.__injected=8"&gt;'],
  ['&lt;b&gt;not bold&lt;/b&gt; &#169; &copy; &unknown; a & b &', '&lt;b&gt;not bold&lt;/b&gt; © © &amp;unknown; a &amp; b &amp;'],
  ['<!-- a comment --> <b title="x>y">x</b>', '&lt;!-- a comment --&gt; &lt;b title="x&gt;y"&gt;x&lt;/b&gt;'],
  ['line 1\r\nline 2 <b>x</b>', 'line 1\r\nline 2 <b>x</b>'],
];

test('titles and descriptions keep their inline formatting and show everything else as text', async () => {
  const events = formatting.map(([value], i) => ({
    title: value, description: value, date: `2023-05-${String(i + 1).padStart(2, '0')}`,
  }));
  const { page, report } = await show('formatting', {}, events);
  const shown = await page.evaluate(() => [...document.querySelectorAll('#docket1 > .row')].map((row) => [
    row.querySelector('.title').innerHTML, row.querySelector('p').innerHTML,
  ]));
  assert.deepEqual(shown, formatting.map(([, html]) => [html, html]));
  // Nothing left open leaks into the rows after its own.
  const leaked = await page.evaluate(() => [...document.querySelectorAll('#docket1 > .row')]
    .filter((row) => row.querySelector('.day b, .day i, .month b, .month i, .list-inline b, .list-inline i')).length);
  assert.equal(leaked, 0);
  await page.evaluate(() => {
    for (const node of document.querySelectorAll('#docket1 *')) {
      for (const type of ['mouseover', 'mouseenter', 'click']) node.dispatchEvent(new Event(type, { bubbles: true }));
    }
  });
  assert.equal(await countForeignElements(page, 'docket1', { formatting: true }), 0);
  assert.equal(await page.evaluate(() => window.__injected ?? null), null);
  assert.deepEqual(report.dialogs, []);
});

test('a linked title shows the links inside it as text, its formatting kept', async () => {
  const { page } = await show('linked', {}, [{
    title: '<a href="https://other.invalid/">inner</a> <b>bold</b>', url: 'https://example.invalid/', date: '2023-05-01',
  }]);
  assert.equal(await page.evaluate(() => document.querySelector('#docket1 .title').innerHTML),
    '<a href="https://example.invalid/">&lt;a href="https://other.invalid/"&gt;inner&lt;/a&gt; <b>bold</b></a>');
});

test('a date the browser cannot read shows as typed, with no NaN, and empty values show no icon', async () => {
  const events = [
    { title: 'slashes', date: '03/09/2025', starttime: '9:00', endtime: '' },
    { title: 'empty date', date: '', starttime: '', endtime: '' },
    { title: 'words', date: 'next <b>week</b>', starttime: '', endtime: '10:00' },
    { title: 'fine', date: '2023-05-06', starttime: '', endtime: '' },
  ];
  const { page } = await show('dates', {}, events);
  const rows = await readRows(page);
  assert.deepEqual(rows.map(({ day, month, date, time }) => ({ day, month, date, time })), [
    { day: '', month: '', date: ' 03/09/2025', time: ' 9:00' },
    { day: '', month: '', date: null, time: null },
    { day: '', month: '', date: ' next <b>week</b>', time: '  - 10:00' },
    { day: '6', month: 'MAY', date: ' 5/6/2023', time: null },
  ]);
  assert.doesNotMatch(await page.evaluate(() => document.getElementById('docket1').textContent), /NaN|Invalid Date|undefined|null/);
});

test('month names keep their positions when one is left empty', async () => {
  const events = ['2023-01-10', '2023-02-10', '2023-03-10', '2023-04-10'].map((date) => ({ title: date, date }));
  const { page } = await show('months', { m_strMonthNames: 'JAN,,MAR' }, events);
  assert.deepEqual((await readRows(page)).map((row) => row.month), ['JAN', '', 'MAR', '']);
});

test('a damaged data source shows an empty list and the script still runs', async () => {
  for (const source of [6, -1, 99]) {
    const { page } = await show(`source-${source}`, { m_nDataSource: source });
    assert.deepEqual(await readRows(page), []);
  }
});
