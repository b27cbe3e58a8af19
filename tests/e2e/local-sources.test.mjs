// Pages whose events come from a local CSV file or a table of an Access database, read when the
// page is generated (the Access table through unixODBC and the MDB Tools driver), in Chromium.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser, openPage, readRows } from './harness/browser.mjs';
import { writePage } from './harness/pages.mjs';
import { makeTempDir } from './harness/servers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const eventsDatabase = path.join(here, '..', 'fixtures', 'events.mdb');
const driver = '/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so';

let browser;
let folder;

before(async () => {
  folder = makeTempDir();
  // The page writer finds the Access driver through this configuration only.
  writeFileSync(path.join(folder, 'odbcinst.ini'), `[Microsoft Access Driver (*.mdb)]\nDriver=${driver}\n`);
  writeFileSync(path.join(folder, 'odbc.ini'), '');
  process.env.ODBCSYSINI = folder;
  process.env.ODBCINI = path.join(folder, 'odbc.ini');
  browser = await launchBrowser();
});
after(async () => browser?.close());

async function rowsOf(name, settings) {
  const file = await writePage(path.join(folder, name), settings);
  const { page, report } = await openPage(browser, pathToFileURL(file).href);
  assert.deepEqual(report.errors, []);
  return readRows(page);
}

test('shows the rows of an Access table, split at semicolons', async () => {
  const rows = await rowsOf('access.html', {
    m_nDataSource: 3, m_strFileName: eventsDatabase, m_strTable: 'Events', m_strSeparator: ',',
  });
  assert.deepEqual(rows.map((row) => row.title), [
    'Spring fair', 'No link', 'Trailing separator', 'Rock', 'Café Zürich – 日本語', 'Long', 'Empty memo',
  ]);
  assert.deepEqual(
    (({ day, month, href, date, time, badgeColor, description }) => ({ day, month, href, date, time, badgeColor, description }))(rows[0]),
    {
      day: '15', month: 'MAR', href: 'https://example.org/fair', date: ' 3/15/2024', time: ' 10:00 AM - 4:00 PM',
      badgeColor: 'rgb(255, 0, 0)', description: 'Stalls and music',
    },
  );
  // Empty trailing values: no link, no description, the colour still set.
  assert.equal(rows[1].href, null);
  assert.equal(rows[1].description, '');
  assert.equal(rows[1].badgeColor, 'rgb(0, 255, 0)');
  assert.equal(rows[2].description, 'Ends in a semicolon');
  // The ';' inside the title moved everything after it by one field.
  assert.equal(rows[3].date, ' Invalid Date');
  assert.equal(rows[5].description.length, 11200);
});

test('a table that cannot be read shows the error on stderr and an empty list', async () => {
  const page = path.join(folder, 'missing-table.html');
  const result = spawnSync(process.env.DOCKET_PAGE_WRITER, [
    page, 'm_nDataSource=3', `m_strFileName=${eventsDatabase}`, 'm_strTable=Nope',
  ], { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  assert.match(result.stderr, /warning: Couldn't parse SQL/);
  const { page: shown, report } = await openPage(browser, pathToFileURL(page).href);
  assert.deepEqual(report.errors, []);
  assert.deepEqual(await readRows(shown), []);
});

test('shows the lines of a local CSV file', async () => {
  const csv = path.join(folder, 'events.csv');
  writeFileSync(csv, 'Picnic;2024-06-01;11:00 AM;;1:00 PM;#0000FF;;Bring a blanket\r\n\r\n  Concert;2024-06-02;8:00 PM\r\n');
  const rows = await rowsOf('csv.html', { m_nDataSource: 0, m_strFileName: csv, m_strSeparator: ';' });
  assert.deepEqual(
    rows.map(({ day, title, time, badgeColor, description }) => ({ day, title, time, badgeColor, description })),
    [
      { day: '1', title: 'Picnic', time: ' 11:00 AM - 1:00 PM', badgeColor: 'rgb(0, 0, 255)', description: 'Bring a blanket' },
      { day: '2', title: 'Concert', time: ' 8:00 PM', badgeColor: 'rgb(108, 117, 125)', description: '' },
    ],
  );
});
