// The pages of the online sources as a live site serves them: nginx with php-fpm and Debian's
// production php.ini (memory_limit 128M), a MariaDB server with a real account, and sources that
// fail the ways they do on the web: a database that stops answering, an address that accepts and
// never answers, missing, cut and odd files, a table without a column, sources far larger than
// PHP's memory. A visitor must get a complete page every time, with no PHP message in it, and the
// error log one line per failure that names the source and never the password.
import assert from 'node:assert/strict';
import { openSync, writeSync, closeSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { plainEvents } from './harness/events.mjs';
import { brindle, writePage } from './harness/pages.mjs';
import { onStopEverything, startAll, stopEverything } from './harness/processes.mjs';
import { fillEventTable, toCsv, toJson } from './harness/sources.mjs';
import { makeTempDir, startMariaDb } from './harness/servers.mjs';
import { startWebStack } from './harness/webstack.mjs';

const account = { database: 'site', table: 'events', user: 'www', password: 'Pw-7f3a$"\'x' };

let docroot;
let mariadb;
let web;

before(async () => {
  docroot = makeTempDir('docket-docroot-');
  mariadb = await startMariaDb();
  web = await startWebStack(docroot, {
    // The pages must stay clean on a server that shows PHP's messages, too.
    php: { 'mysqli.default_port': mariadb.port, display_errors: 'On', error_reporting: '32767' },
  });
  await fillEventTable(mariadb, account, plainEvents);
});

after(stopEverything);

async function get(file) {
  const response = await fetch(`${web.url}/${file}`, { signal: AbortSignal.timeout(60000) });
  return { status: response.status, body: await response.text() };
}

// The events the page declares, read from its script.
function declaredEvents(body) {
  const line = body.match(/\r\n {3}var events = (.*);\r\n/);
  assert.ok(line, 'the page declares no events');
  return JSON.parse(line[1]);
}

// A page that a visitor can use: complete to its last tag, the script whole, nothing of PHP in it.
function assertCompletePage({ status, body }) {
  assert.equal(status, 200);
  assert.match(body, /<\/script>\r\n[^]*<\/body>\r\n<\/html>\r\n$/i);
  assert.doesNotMatch(body, /<\?php|Warning|Notice|Deprecated|Fatal error|Stack trace|\/tmp\//);
  assert.ok(!body.includes(account.password), 'the page shows the password');
}

// The lines that a request added to the PHP error log.
async function logOf(request) {
  const before = web.phpLog().length;
  const result = await request();
  // php-fpm writes the log from the worker; it is complete once the response has been sent.
  const lines = web.phpLog().slice(before).split('\n').filter((line) => line.includes('Docket: '));
  for (const line of lines) assert.ok(!line.includes(account.password), `the log shows the password: ${line}`);
  return { ...result, lines };
}

const mysql = (overrides = {}) => ({
  m_nDataSource: 2, m_strMySqlServer: '127.0.0.1', m_strMySqlDatabase: account.database,
  m_strMySqlUsername: account.user, m_strMySqlPassword: account.password, m_strMySqlTable: account.table,
  ...overrides,
});

test('the pages run under Debian\'s production php.ini', async () => {
  writeFileSync(path.join(docroot, 'limits.php'), "<?php echo ini_get('memory_limit'), ' ', ini_get('display_errors');");
  assert.equal((await get('limits.php')).body, '128M 1');
});

describe('a database that stops answering', () => {
  test('gives the page with an empty list within the bound, one log line, and the rows again once it answers', async () => {
    await writePage(path.join(docroot, 'mysql.php'), mysql());
    const first = await get('mysql.php');
    assertCompletePage(first);
    assert.equal(declaredEvents(first.body).length, plainEvents.length);

    process.kill(mariadb.pid, 'SIGSTOP');
    let stopped;
    try {
      const started = Date.now();
      stopped = await logOf(() => get('mysql.php'));
      stopped.seconds = (Date.now() - started) / 1000;
    } finally {
      process.kill(mariadb.pid, 'SIGCONT');
    }
    assertCompletePage(stopped);
    assert.deepEqual(declaredEvents(stopped.body), []);
    // Connecting waits 3 s and each read 5 s; the web server would give up after 60 s.
    assert.ok(stopped.seconds < 15, `the page took ${stopped.seconds} s`);
    assert.equal(stopped.lines.length, 1, stopped.lines.join('\n'));
    assert.match(stopped.lines[0], /Docket: the MySQL table 'events' of database 'site' on '127\.0\.0\.1': SQL QUERY ERROR: /);

    const again = await get('mysql.php');
    assertCompletePage(again);
    assert.equal(declaredEvents(again.body).length, plainEvents.length);
  });
});

describe('failing sources', () => {
  const json = (file) => ({ m_nDataSource: 4, m_strUrl: `${web.url}/${file}` });
  const csv = (file) => ({ m_nDataSource: 1, m_strUrl: `${web.url}/${file}`, m_strSeparator: ';' });
  const [first, second] = JSON.parse(toJson(plainEvents));

  for (const { name, file, content, mode, settings, events, logged } of [
    { name: 'a missing JSON file', file: 'gone.json', settings: json, events: [], logged: /the JSON file '.*\/gone\.json' could not be opened: .*404 Not Found/ },
    { name: 'a truncated JSON file', file: 'cut.json', content: JSON.stringify([first, second]).slice(0, -20), settings: json, events: [first], logged: /the JSON file '.*\/cut\.json' is truncated/ },
    { name: 'a JSON file with a byte order mark', file: 'bom.json', content: `\uFEFF${JSON.stringify([first, second])}`, settings: json, events: [first, second], logged: null },
    { name: 'a JSON object instead of an array', file: 'object.json', content: JSON.stringify(first), settings: json, events: [], logged: /the JSON file '.*\/object\.json' is not a JSON array/ },
    { name: 'a file that is not JSON', file: 'page.json', content: '<html>Not Found</html>', settings: json, events: [], logged: /is not a JSON array/ },
    { name: 'a missing CSV file', file: 'gone.csv', settings: csv, events: [], logged: /the CSV file '.*\/gone\.csv' could not be opened: .*404 Not Found/ },
    // Paths on the server: a file PHP may not read, and a folder.
    { name: 'an unreadable CSV file', file: 'locked.csv', content: toCsv(plainEvents), mode: 0o000, settings: (file) => ({ m_nDataSource: 1, m_strUrl: path.join(docroot, file) }), events: [], logged: /the CSV file '.*\/locked\.csv' could not be opened: Failed to open stream: Permission denied/ },
    { name: 'a folder in place of a CSV file', file: 'folder.csv', settings: () => ({ m_nDataSource: 1, m_strUrl: docroot }), events: [], logged: /the CSV file '.*' could not be read to its end: .*Is a directory/ },
  ]) {
    test(`${name} gives a complete page${logged ? ' and one log line' : ''}`, async () => {
      if (content !== undefined) writeFileSync(path.join(docroot, file), content, { mode: mode ?? 0o644 });
      await writePage(path.join(docroot, `${file}.php`), settings(file));
      const page = await logOf(() => get(`${file}.php`));
      assertCompletePage(page);
      const shown = declaredEvents(page.body);
      assert.deepEqual(shown.map((event) => event.title), events.map((event) => event.title));
      if (logged) {
        assert.equal(page.lines.length, 1, page.lines.join('\n'));
        assert.match(page.lines[0], logged);
      } else {
        assert.deepEqual(page.lines, []);
      }
    });
  }

  test('an address that accepts and never answers gives a complete page within the bound', async () => {
    const held = [];
    const silent = net.createServer((socket) => held.push(socket));
    await new Promise((resolve) => silent.listen(0, '127.0.0.1', resolve));
    onStopEverything(() => {
      for (const socket of held) socket.destroy();
      return new Promise((resolve) => silent.close(resolve));
    });
    const address = `http://127.0.0.1:${silent.address().port}/events`;
    for (const [file, source] of [['silent-csv.php', 1], ['silent-json.php', 4]]) {
      await writePage(path.join(docroot, file), { m_nDataSource: source, m_strUrl: address, m_strSeparator: ';' });
      const started = Date.now();
      const page = await logOf(() => get(file));
      const seconds = (Date.now() - started) / 1000;
      assertCompletePage(page);
      assert.deepEqual(declaredEvents(page.body), []);
      assert.ok(seconds < 15, `the page took ${seconds} s`);
      assert.equal(page.lines.length, 1, page.lines.join('\n'));
      assert.match(page.lines[0], source === 1 ? /the CSV file/ : /the JSON file/);
    }
  });

  test('a file cut short on the way shows the events that arrived and logs the cut', async () => {
    const content = toCsv(plainEvents, ';');
    const cutting = net.createServer((socket) => {
      socket.once('data', () => {
        // The first event whole, then the connection ends before the announced length.
        const head = `HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\nContent-Length: ${Buffer.byteLength(content)}\r\nConnection: close\r\n\r\n`;
        socket.end(head + content.slice(0, content.indexOf('\r\n') + 2));
      });
    });
    await new Promise((resolve) => cutting.listen(0, '127.0.0.1', resolve));
    onStopEverything(() => new Promise((resolve) => cutting.close(resolve)));
    await writePage(path.join(docroot, 'cut-csv.php'), { ...csv('x'), m_strUrl: `http://127.0.0.1:${cutting.address().port}/events.csv` });
    const page = await logOf(() => get('cut-csv.php'));
    assertCompletePage(page);
    assert.deepEqual(declaredEvents(page.body).map((event) => event.title), [plainEvents[0].title]);
    assert.equal(page.lines.length, 1, page.lines.join('\n'));
    assert.match(page.lines[0], /the CSV file '.*' is truncated: \d+ of \d+ bytes arrived/);
  });

  test('a table without a column gives its values empty and one log line per request, not one per row', async () => {
    await mariadb.sql(`CREATE TABLE site.nocolor AS SELECT id, name, description, startdate, starttime, endtime, url FROM site.events;`);
    await writePage(path.join(docroot, 'nocolor.php'), mysql({ m_strMySqlTable: 'nocolor' }));
    for (let request = 0; request < 2; request++) {
      const page = await logOf(() => get('nocolor.php'));
      assertCompletePage(page);
      const shown = declaredEvents(page.body);
      assert.deepEqual(shown.map((event) => event.title), plainEvents.map((event) => event.title));
      assert.ok(shown.every((event) => event.color === null));
      assert.equal(page.lines.length, 1, page.lines.join('\n'));
      assert.match(page.lines[0], /the MySQL table 'nocolor' .* has no column color/);
    }
  });
});

// Sources many times larger than memory_limit: the page must come whole, every event in it.
describe('sources larger than PHP\'s memory', () => {
  // Counts the events in the page's declaration without building them, and checks the last one.
  function assertEvents(body, count, lastTitle) {
    assertCompletePage({ status: 200, body });
    let found = 0;
    for (let at = body.indexOf('{"title":'); at >= 0; at = body.indexOf('{"title":', at + 1)) found++;
    assert.equal(found, count);
    assert.ok(body.includes(`{"title":"${lastTitle}"`), 'the last event is missing');
    assert.match(body, /}\];\r\n/);
  }

  function writeLines(file, count, line) {
    const fd = openSync(file, 'w');
    try {
      for (let start = 0; start < count; start += 10000) {
        let chunk = '';
        for (let i = start; i < Math.min(count, start + 10000); i++) chunk += line(i);
        writeSync(fd, chunk);
      }
    } finally {
      closeSync(fd);
    }
  }

  test('a CSV file of a million lines', async () => {
    writeLines(path.join(docroot, 'million.csv'), 1e6, (i) => `E${i};2023-05-06;9:00;;10:00;#00FF00;;A description\r\n`);
    await writePage(path.join(docroot, 'million-csv.php'), { m_nDataSource: 1, m_strUrl: `${web.url}/million.csv`, m_strSeparator: ';' });
    const page = await logOf(() => get('million-csv.php'));
    assert.deepEqual(page.lines, []);
    assertEvents(page.body, 1e6, 'E999999');
  });

  test('a table of a million rows', async () => {
    await mariadb.sql([
      'CREATE TABLE site.million (id INT PRIMARY KEY, name TEXT, description TEXT, startdate DATE, starttime VARCHAR(40),',
      ' endtime VARCHAR(40), color VARCHAR(200), url TEXT) ENGINE=Aria;',
      "INSERT INTO site.million SELECT seq, CONCAT('E', seq), 'A description', '2023-05-06', '9:00', '10:00', '#00FF00', ''",
      ' FROM site.seq_0_to_999999;',
    ].join(''));
    await writePage(path.join(docroot, 'million-mysql.php'), mysql({ m_strMySqlTable: 'million' }));
    const page = await logOf(() => get('million-mysql.php'));
    assert.deepEqual(page.lines, []);
    assertEvents(page.body, 1e6, 'E999999');
  });

  test('a database that stops answering among the rows gives those read and one log line within the bound', async () => {
    const before = web.phpLog().length;
    const response = await fetch(`${web.url}/million-mysql.php`, { signal: AbortSignal.timeout(60000) });
    const reader = response.body.getReader();
    const chunks = [];
    // The first events are on their way: the server stops in the middle of the rows.
    while (!new TextDecoder().decode(chunks.at(-1) ?? new Uint8Array()).includes('{"title":')) {
      const { value, done } = await reader.read();
      assert.ok(!done, 'the page ended before its events');
      chunks.push(value);
    }
    process.kill(mariadb.pid, 'SIGSTOP');
    const stopped = Date.now();
    try {
      for (;;) {
        const { value, done } = await reader.read();
        if (done) break;
        chunks.push(value);
      }
    } finally {
      process.kill(mariadb.pid, 'SIGCONT');
    }
    const seconds = (Date.now() - stopped) / 1000;
    const body = Buffer.concat(chunks).toString('utf8');
    assertCompletePage({ status: response.status, body });
    const shown = body.split('{"title":').length - 1;
    assert.ok(shown > 0 && shown < 1e6, `${shown} events`);
    assert.ok(seconds < 15, `the page took ${seconds} s after the database stopped`);
    const lines = web.phpLog().slice(before).split('\n').filter((line) => line.includes('Docket: '));
    assert.equal(lines.length, 1, lines.join('\n'));
    assert.match(lines[0], /the MySQL table 'million' .*: SQL QUERY ERROR: .*the list shows its first \d+ events|the MySQL table 'million' .*: SQL QUERY ERROR: /);
  });

  test('a JSON file of a hundred thousand events', async () => {
    const event = (i) => JSON.stringify({
      title: `E${i}`, description: `A description of event ${i}, long enough to make the file some 20 MB: ${'x'.repeat(80)}`,
      date: '2023-05-06', starttime: '9:00', endtime: '10:00', color: '#00FF00', url: `https://example.invalid/${i}`,
    });
    writeLines(path.join(docroot, 'large.json'), 1e5, (i) => `${i ? ',' : '['}${event(i)}${i === 1e5 - 1 ? ']' : ''}\n`);
    await writePage(path.join(docroot, 'large-json.php'), { m_nDataSource: 4, m_strUrl: `${web.url}/large.json` });
    const page = await logOf(() => get('large-json.php'));
    assert.deepEqual(page.lines, []);
    assertEvents(page.body, 1e5, 'E99999');
  });
});

describe('a published folder', () => {
  test('serves the page through PHP and holds nothing else a visitor could learn from', async () => {
    // The project lives outside the served folder, as an author's should.
    const project = path.join(makeTempDir('docket-project-'), 'site.brx');
    await brindle(['new', project]);
    await brindle(['set', project, ...Object.entries(mysql()).map(([name, value]) => `${name}=${value}`)]);
    const page = (await brindle(['publish', project, '-o', path.join(docroot, 'site')])).trim();
    assert.equal(page, path.join(docroot, 'site', 'index.php'));
    const served = await get('site/');
    assertCompletePage(served);
    assert.equal(declaredEvents(served.body).length, plainEvents.length);
    // The record of what brindle wrote is served as a file by most web servers: it names only
    // the folder's own page, which every visitor fetches anyway.
    const record = await get('site/.brindle-published');
    assert.equal(record.body, 'index.php\n');
  });
});
