// Projects whose events come from a local CSV file or a table of an Access database, published
// with `brindle publish` (the Access table read through unixODBC and the MDB Tools driver) and
// shown in Chromium.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser, openPage, readRows } from './harness/browser.mjs';
import { makeTempDir } from './harness/servers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const eventsDatabase = path.join(here, '..', 'fixtures', 'events.mdb');
const driver = '/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so';

let browser;
let folder;
let odbcEnv;

before(async () => {
  const binDir = process.env.DOCKET_BIN_DIR;
  assert.ok(binDir && existsSync(path.join(binDir, 'brindle')), 'DOCKET_BIN_DIR must hold brindle (run through ctest)');
  assert.ok(existsSync(driver), `${driver} is missing (tools/install-deps installs odbc-mdbtools)`);
  folder = makeTempDir();
  // brindle finds the Access driver through this configuration only.
  writeFileSync(path.join(folder, 'odbcinst.ini'), `[Microsoft Access Driver (*.mdb)]\nDriver=${driver}\n`);
  writeFileSync(path.join(folder, 'odbc.ini'), '');
  odbcEnv = { ...process.env, ODBCSYSINI: folder, ODBCINI: path.join(folder, 'odbc.ini') };
  browser = await launchBrowser();
});
after(async () => browser?.close());

function brindle(...args) {
  const result = spawnSync(path.join(process.env.DOCKET_BIN_DIR, 'brindle'), args, { encoding: 'utf8', env: odbcEnv });
  assert.equal(result.status, 0, `brindle ${args.join(' ')}:\n${result.stdout}\n${result.stderr}`);
  return result;
}

// A new project with the given settings, published; returns the page's path and brindle's stderr.
function publish(name, settings) {
  const project = path.join(folder, `${name}.brx`);
  brindle('new', project);
  brindle('set', project, ...Object.entries(settings).map(([key, value]) => `${key}=${value}`));
  const out = path.join(folder, name);
  const { stdout, stderr } = brindle('publish', project, '-o', out);
  return { page: stdout.trim(), out, stderr };
}

async function show(page) {
  const { page: shown, report } = await openPage(browser, pathToFileURL(page).href);
  assert.deepEqual(report.errors, []);
  return readRows(shown);
}

test('an Access project shows the rows of its table, each value in its own field', async () => {
  const { page, stderr } = publish('access', {
    m_nDataSource: 3, m_strFileName: eventsDatabase, m_strTable: 'Events', m_strSeparator: ',',
  });
  // No database error is shown, and row 4's ';' moves no field, so nothing warns of it.
  assert.doesNotMatch(stderr.replace(/^brindle: warning: .*\n/gm, ''), /warning:/);
  assert.doesNotMatch(stderr, /holds ';'/);
  const rows = await show(page);
  assert.deepEqual(rows.map((row) => row.title), [
    'Spring fair', 'No link', 'Trailing separator', 'Rock; paper', 'Café Zürich – 日本語', 'Long', 'Empty memo',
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
  // A value's own ';' stays in the value and moves no later field.
  assert.equal(rows[2].description, 'Ends in a semicolon;');
  assert.equal(rows[3].date, ' 6/3/2024');
  assert.equal(rows[3].description, 'Split title');
  assert.equal(rows[5].description.length, 11200);
});

test('a table that cannot be read is one warning on stderr and publishes an empty list', async () => {
  const { page, stderr } = publish('missing-table', {
    m_nDataSource: 3, m_strFileName: eventsDatabase, m_strTable: 'Nope',
  });
  assert.match(stderr, /^brindle: warning: object 1: the table 'Nope' of the Access database .* cannot be read \(the driver says: Couldn't parse SQL\)/);
  assert.equal(stderr.trim().split('\n').length, 1, stderr);
  assert.deepEqual(await show(page), []);
});

test('a CSV project shows the lines of its file and publishes the file with the page', async () => {
  const csv = path.join(folder, 'events.csv');
  const content = 'Picnic;2024-06-01;11:00 AM;;1:00 PM;#0000FF;;Bring a blanket\r\n\r\n  Concert;2024-06-02;8:00 PM\r\n';
  writeFileSync(csv, content);
  const { page, out } = publish('csv', { m_nDataSource: 0, m_strFileName: csv, m_strSeparator: ';' });
  assert.equal(readFileSync(path.join(out, 'data', 'events.csv'), 'utf8'), content);
  const rows = await show(page);
  assert.deepEqual(
    rows.map(({ day, title, time, badgeColor, description }) => ({ day, title, time, badgeColor, description })),
    [
      { day: '1', title: 'Picnic', time: ' 11:00 AM - 1:00 PM', badgeColor: 'rgb(0, 0, 255)', description: 'Bring a blanket' },
      { day: '2', title: 'Concert', time: ' 8:00 PM', badgeColor: 'rgb(108, 117, 125)', description: '' },
    ],
  );
});

test('a UTF-8 CSV file shows its characters, with or without its byte-order mark', async () => {
  for (const [name, mark] of [['utf8-mark', '\uFEFF'], ['utf8', '']]) {
    const csv = path.join(folder, `${name}.csv`);
    // No-break spaces around a line, as spreadsheet exports write them, go like blanks.
    writeFileSync(csv, `${mark}\u00A0Café;2024-06-01;10:00 AM\u00A0\r\nFête de la musique;2024-06-21;€ 5\r\n`, 'utf8');
    const { page } = publish(name, { m_nDataSource: 0, m_strFileName: csv, m_strSeparator: ';' });
    const rows = await show(page);
    assert.deepEqual(
      rows.map(({ day, title, time }) => ({ day, title, time })),
      [
        { day: '1', title: 'Café', time: ' 10:00 AM' },
        { day: '21', title: 'Fête de la musique', time: ' € 5' },
      ],
      name,
    );
  }
});
