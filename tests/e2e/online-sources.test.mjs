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
import { startAll, stopEverything, waitFor } from './harness/processes.mjs';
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
      { day: '7', title: 'caf\uFFFD', href: null, time: null, description: 'caf\uFFFD', badgeStyle: null },
    ]);
  });

  // fgetcsv splits at one byte; any other character the author can type must give the rows too,
  // inside quoted values as well.
  for (const [name, separator] of [['a two-byte', '§'], ['a three-byte', '€'], ['a four-byte', '😀'], ['a tab', '\t']]) {
    test(`splits the rows at ${name} separator`, async () => {
      const file = `sep-${Buffer.from(separator).toString('hex')}.csv`;
      const events = [...plainEvents, { ...plainEvents[1], title: `A${separator}B "quoted"`, description: `x${separator}${separator}y` }];
      writeFileSync(path.join(docroot, file), toCsv(events, separator));
      const { rows, report } = await show(`${file}.php`, { m_nDataSource: 1, m_strUrl: `${php.url}/${file}`, m_strSeparator: separator });
      assertCleanPage(report);
      assert.deepEqual(visible(rows), events.map(expectedRow));
    });
  }

  test('reads quoted values as RFC 4180 has them: a backslash before a quote is a backslash', async () => {
    writeFileSync(path.join(docroot, 'backslash.csv'), '"C:\\temp\\";2023-05-06;"say ""hi""";;;;;"end\\"\r\nNEXT;2023-05-07\r\n');
    const { rows, report } = await show('backslash.php', { m_nDataSource: 1, m_strUrl: `${php.url}/backslash.csv`, m_strSeparator: ';' });
    assertCleanPage(report);
    assert.deepEqual(rows.map(({ title, time, description }) => ({ title, time, description })), [
      { title: 'C:\\temp\\', time: ' say "hi"', description: 'end\\' },
      { title: 'NEXT', time: null, description: '' },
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

  test('entries that are not objects are skipped and the others shown', async () => {
    const [first, second] = JSON.parse(toJson(plainEvents));
    writeFileSync(path.join(docroot, 'holes.json'), JSON.stringify([null, first, 1, 'text', [], true, second, null]));
    const { rows, report } = await show('holes.php', { m_nDataSource: 4, m_strUrl: `${php.url}/holes.json` });
    assertCleanPage(report);
    assert.deepEqual(visible(rows), plainEvents.map(expectedRow));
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

  // A failure must not cut the page: the list is empty, the rest of the page renders, and the
  // server's message goes to the web server's error log only.
  for (const [name, overrides, message] of [
    ['a wrong password', { m_strMySqlPassword: 'wrong-password' }, /SQL QUERY ERROR: Access denied for user/],
    ['a missing table', { m_strMySqlTable: 'no_such_table' }, /SQL QUERY ERROR: Table '.*no_such_table' doesn't exist/],
    ['a broken filter', { m_strMySqlFilter: 'no_such_column = 1' }, /SQL QUERY ERROR: Unknown column 'no_such_column'/],
    ['an unreachable server', { m_strMySqlServer: '127.0.0.2' }, /SQL QUERY ERROR: /],
  ]) {
    test(`${name} shows the page with an empty list and logs the server's message`, async () => {
      const file = `error-${Math.random().toString(36).slice(2)}.php`;
      const logged = php.output().length;
      await writePage(path.join(docroot, file), mysql(overrides));
      const { page, report } = await openPage(browser, `${php.url}/${file}`);
      assertCleanPage(report);
      assert.deepEqual(await readRows(page), []);
      assert.match(report.source, /<body>\r\n<div id="docket1"[^]*<\/body>\r\n<\/html>\r\n$/);
      assert.match(report.source, /var events = \[\];/);
      assert.doesNotMatch(report.source, /SQL QUERY ERROR|Stack trace|#0 |Fatal error|Uncaught/);
      for (const secret of [account.password, 'wrong-password']) {
        assert.ok(!report.source.includes(secret), 'the page shows the password');
      }
      await waitFor('the error log', () => message.test(php.output().slice(logged)), 5000);
      assert.ok(!php.output().slice(logged).includes(account.password), 'the log shows the password');
    });
  }
});
