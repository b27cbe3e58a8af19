// Values that would end a string, a script block or a PHP literal, or smuggle in markup and
// links, go through the internal list and each online source. Every row must show the exact text
// and nothing injected may run.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { countForeignElements, launchBrowser, openPage, readRows } from './harness/browser.mjs';
import { expectedRow, hostileEvents } from './harness/events.mjs';
import { eventRecord, writePage } from './harness/pages.mjs';
import { fillEventTable, toCsv, toJson } from './harness/sources.mjs';
import { startAll, stopEverything } from './harness/processes.mjs';
import { makeTempDir, startMariaDb, startPhpServer } from './harness/servers.mjs';

let browser;
let mariadb;
let php;
let docroot;

// The password holds the host's element-id placeholder, which must reach PHP unchanged.
const database = { database: 'calendar', table: 'events', user: 'docket', password: 'docket-$ID$-password' };

before(async () => {
  docroot = makeTempDir();
  [browser, mariadb] = await startAll([launchBrowser(), startMariaDb()]);
  await fillEventTable(mariadb, database, hostileEvents);
  writeFileSync(path.join(docroot, 'events.csv'), toCsv(hostileEvents, ';'));
  writeFileSync(path.join(docroot, 'events.json'), toJson(hostileEvents));
  php = await startPhpServer(docroot, { 'mysqli.default_port': mariadb.port });
});

after(stopEverything);

const sources = [
  ['internal list', 'internal.html', {}, hostileEvents.map(eventRecord)],
  ['online CSV file', 'csv.php', () => ({ m_nDataSource: 1, m_strUrl: `${php.url}/events.csv`, m_strSeparator: ';' })],
  ['online JSON file', 'json.php', () => ({ m_nDataSource: 4, m_strUrl: `${php.url}/events.json` })],
  ['MySQL table', 'mysql.php', () => ({
    m_nDataSource: 2, m_strMySqlServer: '127.0.0.1', m_strMySqlDatabase: database.database,
    m_strMySqlUsername: database.user, m_strMySqlPassword: database.password, m_strMySqlTable: database.table,
  })],
];

for (const [name, file, settings, events] of sources) {
  test(`${name}: every value shows as its exact text and nothing injected runs`, async () => {
    await writePage(path.join(docroot, file), typeof settings === 'function' ? settings() : settings, events);
    const { page, report } = await openPage(browser, `${php.url}/${file}`);
    assert.equal(report.status, 200);
    const rows = await readRows(page);
    assert.deepEqual(
      rows.map(({ day, title, href, time, description, badgeStyle }) => ({ day, title, href, time, description, badgeStyle })),
      hostileEvents.map(expectedRow),
    );
    // Mouse events give an injected handler its chance to run.
    await page.evaluate(() => {
      for (const node of document.querySelectorAll('#docket1 *')) {
        for (const type of ['mouseover', 'mouseenter', 'focus']) node.dispatchEvent(new Event(type, { bubbles: true }));
      }
    });
    assert.equal(await countForeignElements(page), 0);
    assert.deepEqual(report.dialogs, []);
    assert.deepEqual(report.errors, []);
    assert.equal(await page.evaluate(() => window.__injected ?? null), null);
    assert.doesNotMatch(report.source, /php ran|Warning|Notice|Deprecated|Fatal/);
    assert.ok(!report.source.includes(database.password), 'the page shows the password');
  });
}

// The font family is a quoted string in the stylesheet of every page, one served through PHP too.
for (const [name, family, shown] of [
  ['an apostrophe', "Bob's Font", `"Bob's Font"`],
  ['the end of the style block', "A';}</style><script>window.__injected = 'style';</script><style>", null],
  ['a PHP tag', "<?php echo 'php' . ' ran'; ?>", null],
  ['the placeholder', '$ID$', '"$ID$"'],
]) {
  test(`a font family with ${name} stays in its declaration`, async () => {
    const file = `font-${Math.random().toString(36).slice(2)}.php`;
    await writePage(path.join(docroot, file), { m_strFontFamily: family });
    const { page, report } = await openPage(browser, `${php.url}/${file}`);
    assert.equal(report.status, 200);
    assert.deepEqual(report.errors, []);
    assert.deepEqual(report.dialogs, []);
    assert.equal(report.injected, null);
    assert.doesNotMatch(report.source, /php ran/);
    const style = await page.evaluate(() => {
      const root = getComputedStyle(document.getElementById('docket1'));
      return { family: root.fontFamily, size: root.fontSize, rows: document.querySelectorAll('#docket1 > .row').length };
    });
    // The whole stylesheet still applies: the declaration after the family and the rows.
    assert.deepEqual({ size: style.size, rows: style.rows }, { size: '13px', rows: 3 });
    if (shown) assert.equal(style.family, shown);
    else assert.equal(style.family.replace(/^"|"$/g, '').replace(/\\"/g, '"'), family);
  });
}
