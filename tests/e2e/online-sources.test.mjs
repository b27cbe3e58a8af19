// The online sources, loaded by the generated PHP on a real web server (php -S) from a CSV file
// and a JSON file it serves and from a MariaDB table, then shown by Chromium.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage, readRows } from './harness/browser.mjs';
import { expectedRow, plainEvents } from './harness/events.mjs';
import { writePage } from './harness/pages.mjs';
import { fillEventTable, toCsv, toJson } from './harness/sources.mjs';
import { startAll, stopEverything } from './harness/processes.mjs';
import { makeTempDir, startMariaDb, startPhpServer } from './harness/servers.mjs';

let browser;
let mariadb;
let php;
let docroot;

before(async () => {
  docroot = makeTempDir();
  [browser, mariadb] = await startAll([launchBrowser(), startMariaDb()]);
  php = await startPhpServer(docroot, { 'mysqli.default_port': mariadb.port });
});

after(stopEverything);

// Publishes a page with settings into the served folder and opens it.
async function show(file, settings) {
  await writePage(path.join(docroot, file), settings);
  const { page, report } = await openPage(browser, `${php.url}/${file}`);
  return { rows: await readRows(page).catch(() => null), report };
}

function visible(rows) {
  return rows.map(({ day, title, href, time, description, badgeStyle }) => ({ day, title, href, time, description, badgeStyle }));
}

function assertCleanPage(report) {
  assert.equal(report.status, 200);
  assert.deepEqual(report.errors, []);
  assert.doesNotMatch(report.source, /Warning|Notice|Deprecated|Fatal error/);
}

const plainMonths = ['MAR', 'APR'];

describe('online CSV file', () => {
  test('shows one row per line of the file', async () => {
    writeFileSync(path.join(docroot, 'events.csv'), toCsv(plainEvents, ','));
    const { rows, report } = await show('csv.php', { m_nDataSource: 1, m_strUrl: `${php.url}/events.csv`, m_strSeparator: ',' });
    assertCleanPage(report);
    assert.deepEqual(visible(rows), plainEvents.map(expectedRow));
    assert.deepEqual(rows.map((row) => row.month), plainMonths);
    assert.equal(rows[0].badgeColor, 'rgb(0, 255, 0)');
  });

  test('reads the file at an address with an apostrophe', async () => {
    writeFileSync(path.join(docroot, "it's.csv"), toCsv(plainEvents, ';'));
    const { rows, report } = await show('quote.php', { m_nDataSource: 1, m_strUrl: `${php.url}/it's.csv`, m_strSeparator: '' });
    assertCleanPage(report);
    assert.deepEqual(visible(rows), plainEvents.map(expectedRow));
  });

  test('short rows leave the missing values empty and bytes that are not UTF-8 show as U+FFFD', async () => {
    writeFileSync(path.join(docroot, 'short.csv'), Buffer.concat([
      Buffer.from('SHORT;2023-05-06;8:00\r\n'),
      Buffer.from([0x63, 0x61, 0x66, 0xe9]), Buffer.from(';2023-05-07;;;;;;caf'), Buffer.from([0xe9]), Buffer.from('\r\n'),
    ]));
    const { rows, report } = await show('short.php', { m_nDataSource: 1, m_strUrl: `${php.url}/short.csv`, m_strSeparator: ';' });
    assertCleanPage(report);
    assert.deepEqual(visible(rows), [
      { day: '6', title: 'SHORT', href: null, time: ' 8:00', description: '', badgeStyle: null },
      { day: '7', title: 'caf\uFFFD', href: null, time: ' ', description: 'caf\uFFFD', badgeStyle: null },
    ]);
  });

  test('a file that cannot be opened gives an empty list', async () => {
    const { rows, report } = await show('missing.php', { m_nDataSource: 1, m_strUrl: `${php.url}/no-such.csv` });
    assertCleanPage(report);
    assert.deepEqual(rows, []);
  });
});

describe('online JSON file', () => {
  test('shows one row per object of the array', async () => {
    writeFileSync(path.join(docroot, 'events.json'), toJson(plainEvents));
    const { rows, report } = await show('json.php', { m_nDataSource: 4, m_strUrl: `${php.url}/events.json` });
    assertCleanPage(report);
    assert.deepEqual(visible(rows), plainEvents.map(expectedRow));
    assert.deepEqual(rows.map((row) => row.month), plainMonths);
  });

  test('bytes that are not UTF-8 show as U+FFFD and keep the other events', async () => {
    writeFileSync(path.join(docroot, 'latin1.json'), Buffer.concat([
      Buffer.from('[{"title": "caf'), Buffer.from([0xe9]), Buffer.from('", "date": "2023-05-07"}, '),
      Buffer.from('{"title": "PLAIN", "date": "2023-05-08"}]'),
    ]));
    const { rows, report } = await show('latin1.php', { m_nDataSource: 4, m_strUrl: `${php.url}/latin1.json` });
    assertCleanPage(report);
    assert.deepEqual(rows.map(({ day, title }) => ({ day, title })), [
      { day: '7', title: 'caf\uFFFD' },
      { day: '8', title: 'PLAIN' },
    ]);
  });

  for (const [name, content] of [
    ['a missing file (404)', null],
    ['a file that is not JSON', '<html>Not Found</html>'],
    ['a JSON object instead of an array', '{"title": "x"}'],
    ['truncated JSON', '[{"title": "x"'],
    ['an empty file', ''],
  ]) {
    test(`${name} gives an empty list`, async () => {
      const file = `bad-${Math.random().toString(36).slice(2)}.json`;
      if (content !== null) writeFileSync(path.join(docroot, file), content);
      const { rows, report } = await show(`${file}.php`, { m_nDataSource: 4, m_strUrl: `${php.url}/${file}` });
      assertCleanPage(report);
      assert.deepEqual(rows, []);
      assert.match(report.source, /var events = \[\];/);
    });
  }
});

describe('MySQL table', () => {
  const account = { database: 'cal$endar', table: 'ev`ents', user: "o'neil", password: 'pa\'s\\w"$rd' };
  const mysql = (overrides = {}) => ({
    m_nDataSource: 2, m_strMySqlServer: '127.0.0.1', m_strMySqlDatabase: account.database,
    m_strMySqlUsername: account.user, m_strMySqlPassword: account.password, m_strMySqlTable: account.table,
    ...overrides,
  });
  const skipped = [
    { title: '$skip', date: '2023-06-01' },
    { title: 'back\\slash row', date: '2023-06-02' },
  ].map((event) => ({ starttime: '', endtime: '', color: '', url: '', description: '', ...event }));
  const emoji = { title: 'Emoji 😀', date: '2023-06-03', starttime: '', endtime: '', color: '', url: '', description: '🎉 ✓' };

  before(async () => fillEventTable(mariadb, account, [...plainEvents, ...skipped, emoji]));

  test('shows the rows, four-byte characters included, with the account\'s names and password as typed', async () => {
    const { rows, report } = await show('mysql.php', mysql());
    assertCleanPage(report);
    assert.deepEqual(visible(rows), [...plainEvents, ...skipped, emoji].map(expectedRow));
    assert.ok(!report.source.includes(account.password), 'the page shows the password');
  });

  test('applies the author\'s filter exactly as typed', async () => {
    // PHP must neither interpolate $skip nor eat the backslashes of the LIKE pattern.
    const { rows, report } = await show('filter.php', mysql({
      m_strMySqlFilter: 'name <> "$skip" AND name NOT LIKE \'back\\\\\\\\slash%\'',
    }));
    assertCleanPage(report);
    assert.deepEqual(visible(rows), [...plainEvents, emoji].map(expectedRow));
  });

  for (const [name, overrides, message] of [
    ['a wrong password', { m_strMySqlPassword: 'wrong-password' }, /^SQL QUERY ERROR: Access denied for user/],
    ['a missing table', { m_strMySqlTable: 'no_such_table' }, /^SQL QUERY ERROR: Table '.*no_such_table' doesn't exist/],
    ['a broken filter', { m_strMySqlFilter: 'no_such_column = 1' }, /^SQL QUERY ERROR: Unknown column 'no_such_column'/],
    ['an unreachable server', { m_strMySqlServer: '127.0.0.2' }, /^SQL QUERY ERROR: /],
  ]) {
    test(`${name} ends the page with the server's message only`, async () => {
      const { report } = await show(`error-${Math.random().toString(36).slice(2)}.php`, mysql(overrides));
      const tail = report.source.slice(report.source.indexOf('SQL QUERY ERROR: '));
      assert.ok(report.source.includes('SQL QUERY ERROR: '), report.source.slice(-400));
      assert.match(tail, message);
      assert.doesNotMatch(report.source, /Stack trace|#0 |Fatal error|Uncaught/);
      assert.ok(!report.source.includes(account.password), 'the page shows the password');
      assert.ok(!report.source.includes('wrong-password'), 'the page shows the password');
    });
  }
});
