// The author's tools through the brindle program, with the real outside parts: check on online
// CSV and JSON files served by php -S and on a table of a MariaDB server of the test's own,
// publish's warnings, import and export of iCalendar files, and the local preview server.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, readdirSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { launchBrowser, openPage, readRows } from '../e2e/harness/browser.mjs';
import { startAll, stopEverything } from '../e2e/harness/processes.mjs';
import { freePort, makeTempDir, startMariaDb, startPhpServer } from '../e2e/harness/servers.mjs';
import { sqlString, sqlText } from '../e2e/harness/sources.mjs';

const brindle = process.env.BRINDLE;
const fixtures = process.env.DOCKET_FIXTURES;

// Runs brindle to its end; resolves with its exit status and output whatever the status.
function brindleRun(args, env = {}) {
  if (!brindle || !fixtures) throw new Error('BRINDLE and DOCKET_FIXTURES are not set (the tests run through ctest)');
  return new Promise((resolve, reject) => {
    const child = spawn(brindle, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [];
    let stderr = '';
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => (stderr += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), 120000);
    child.on('error', reject);
    child.on('close', (status, signal) => {
      clearTimeout(timer);
      // The bytes as well as the text: the text shows bytes that are not UTF-8 as U+FFFD.
      const stdoutBytes = Buffer.concat(out);
      resolve({ status, signal, stdout: stdoutBytes.toString('utf8'), stdoutBytes, stderr });
    });
  });
}

async function brindleOk(args, env) {
  const result = await brindleRun(args, env);
  assert.equal(result.status, 0, `brindle ${args.join(' ')}:\n${result.stderr}`);
  return result;
}

let projects = 0;
async function newProject(folder, ...settings) {
  const project = path.join(folder, `site${++projects}.brx`);
  await brindleOk(['new', project]);
  if (settings.length) await brindleOk(['set', project, ...settings]);
  return project;
}

// "PLACE NUMBER FIELD" for each finding of check --json.
async function checkPlaces(project, env) {
  const result = await brindleRun(['check', project, '--json'], env);
  const findings = JSON.parse(result.stdout);
  assert.equal(result.status, findings.length ? 1 : 0, result.stderr);
  return {
    findings,
    places: findings.map((f) => [f.place, f.number, f.field].filter((part) => part !== undefined && part !== '').join(' ')),
  };
}

describe('check on the online sources', () => {
  let php;
  let mariadb;
  let folder;

  before(async () => {
    folder = makeTempDir('brindle-check-');
    const docroot = path.join(folder, 'public');
    mkdirSync(docroot);
    for (const name of ['events.csv', 'events.json']) copyFileSync(path.join(fixtures, 'check', name), path.join(docroot, name));
    [php, mariadb] = await startAll([startPhpServer(docroot), startMariaDb()]);
  });
  after(stopEverything);

  test('an online CSV file is read as fgetcsv reads it, each finding at its line', async () => {
    const project = await newProject(folder, 'm_nDataSource=1', `m_strUrl=${php.url}/events.csv`, 'm_strSeparator=;');
    await brindleOk(['site', project, path.join(fixtures, 'check', 'site.txt')]);
    const { places } = await checkPlaces(project);
    // Unlike the local reader, fgetcsv gives the blank line 3 as an event of one empty field.
    assert.deepEqual(places, [
      'line 1', 'line 3', 'line 3 title', 'line 3 date', 'line 4 date', 'line 5 title', 'line 6 starttime',
      'line 7 color', 'line 8 url', 'line 10 url', 'line 12', 'line 13 endtime', 'line 14 date',
    ]);
  });

  test('an online JSON file names the array index', async () => {
    const project = await newProject(folder, 'm_nDataSource=4', `m_strUrl=${php.url}/events.json`);
    const { places } = await checkPlaces(project);
    assert.deepEqual(places, ['index 1 starttime', 'index 2', 'index 3 date']);
  });

  test('a finding quotes only the beginning of what it read, also behind a redirect', async () => {
    // A service of this machine's whose answer holds a secret, reached through a redirect between
    // two addresses of this machine (which check follows: it starts on this machine).
    const secret = `TOKEN=${'s'.repeat(40)}-the-rest-of-the-secret-${'t'.repeat(200)}`;
    const docroot = path.join(folder, 'public');
    writeFileSync(path.join(docroot, 'secret.csv'), `Leaked;${secret};;;;;;\n`);
    writeFileSync(path.join(docroot, 'moved.php'), `<?php header('Location: ${php.url}/secret.csv', true, 302);`);
    const project = await newProject(folder, 'm_nDataSource=1', `m_strUrl=${php.url}/moved.php`, 'm_strSeparator=;');
    const result = await brindleRun(['check', project, '--json'], {});
    const findings = JSON.parse(result.stdout);
    assert.ok(findings.length > 0, result.stdout);
    for (const finding of findings) assert.ok([...finding.value].length <= 61, finding.value);
    assert.ok(findings.some((f) => f.value.startsWith('TOKEN=ssss') && f.value.endsWith('\u2026')), result.stdout);
    const text = await brindleRun(['check', project], {});
    for (const output of [result.stdout, text.stdout]) assert.doesNotMatch(output, /the-rest-of-the-secret/);
  });

  test('an address that cannot be fetched is a finding with the reason', async () => {
    const cases = [
      [`${php.url}/missing.json`, /404/],
      ['http://127.0.0.1:9/events.json', /cannot be read: .*(refused|connect)/i],
      ['file:///etc/passwd', /cannot be read: .*(not supported|disabled)/i],
    ];
    for (const [url, reason] of cases) {
      const project = await newProject(folder, 'm_nDataSource=4', `m_strUrl=${url}`);
      const { findings } = await checkPlaces(project);
      assert.equal(findings.length, 1, url);
      assert.equal(findings[0].place, 'source');
      assert.match(findings[0].message, reason, url);
    }
  });

  test('a MySQL table is read through the client library with the page query', async () => {
    const account = { user: 'docket_reader', password: 'reader-secret' };
    await mariadb.sql([
      'CREATE DATABASE site CHARACTER SET utf8mb4;',
      'CREATE TABLE site.events (id INT AUTO_INCREMENT PRIMARY KEY, name TEXT, description TEXT, startdate VARCHAR(20),'
        + ' starttime VARCHAR(20), endtime VARCHAR(20), color VARCHAR(20), url TEXT) CHARACTER SET utf8mb4;',
      `INSERT INTO site.events (name, description, startdate, starttime, endtime, color, url) VALUES
        (${['Good', 'Fine', '2024-05-01', '7:00 PM', '9:00 PM', '#FF0000', 'https://example.org/'].map(sqlText).join(', ')}),
        (${['Bad date', '', '1.5.2024', '', '', '', ''].map(sqlText).join(', ')}),
        (${['', '', '2024-05-03', '', '', 'blau', 'javascript:x'].map(sqlText).join(', ')});`,
      'CREATE TABLE site.misnamed (id INT PRIMARY KEY, title TEXT, date VARCHAR(20));',
      // Bytes that are no UTF-8: FF FE, and a surrogate encoded on its own.
      'CREATE TABLE site.raw (id INT PRIMARY KEY, name VARBINARY(20), startdate VARBINARY(20), color VARBINARY(20));',
      "INSERT INTO site.raw VALUES (1, X'FFFE41', X'EDA080', X'FFFE');",
      'INSERT INTO site.misnamed VALUES (1, \'Party\', \'2024-05-01\');',
      `CREATE USER ${sqlString(account.user)}@'%' IDENTIFIED BY ${sqlString(account.password)};`,
      `GRANT SELECT ON site.* TO ${sqlString(account.user)}@'%';`,
    ].join('\n'));
    const env = { MYSQL_TCP_PORT: String(mariadb.port) };
    const mysql = (table, ...more) => newProject(folder, 'm_nDataSource=2', 'm_strMySqlServer=127.0.0.1',
      'm_strMySqlDatabase=site', `m_strMySqlUsername=${account.user}`, `m_strMySqlPassword=${account.password}`,
      `m_strMySqlTable=${table}`, ...more);

    assert.deepEqual((await checkPlaces(await mysql('events'), env)).places,
      ['row 2 date', 'row 3 title', 'row 3 color', 'row 3 url']);
    // The filter goes into the query as the page's PHP sends it.
    assert.deepEqual((await checkPlaces(await mysql('events', 'm_strMySqlFilter=id <> 2'), env)).places,
      ['row 2 title', 'row 2 color', 'row 2 url']);

    const misnamed = await checkPlaces(await mysql('misnamed'), env);
    assert.ok(misnamed.findings.some((f) => /no column 'name'/.test(f.message)), JSON.stringify(misnamed.findings));
    assert.ok(misnamed.findings.some((f) => /no column 'startdate'/.test(f.message)));

    // Every text of the JSON is UTF-8, what is not shown as U+FFFD.
    const raw = await brindleRun(['check', await mysql('raw'), '--json'], env);
    assert.equal(raw.status, 1, raw.stderr);
    const text = new TextDecoder('utf-8', { fatal: true }).decode(raw.stdoutBytes);
    const rawFindings = JSON.parse(text);
    for (const field of ['date', 'color']) {
      const finding = rawFindings.find((f) => f.field === field);
      assert.ok(finding, `${field}: ${text}`);
      assert.match(finding.value, /^\uFFFD+$/, `${field}: ${text}`);
    }

    for (const [project, reason] of [
      [await mysql('evnets'), /evnets' doesn't exist/],
      [await mysql('events', 'm_strMySqlPassword=wrong'), /Access denied for user 'docket_reader'/],
    ]) {
      const result = await brindleRun(['check', project], env);
      assert.equal(result.status, 1);
      assert.match(result.stdout, /object 1 \(MySQL table\), source: the source cannot be read: /);
      assert.match(result.stdout, reason);
      assert.doesNotMatch(result.stdout, /reader-secret/, 'the password is never shown');
    }
  });
});

describe('publish, import and export', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(stopEverything);

  test('publish prints the findings as warnings and still writes the page', async () => {
    const folder = makeTempDir('brindle-warn-');
    const project = await newProject(folder, 'm_arrEvents[3]=Typed|3/4/2024|||||javascript:alert(1)|');
    const result = await brindleOk(['publish', project, '-o', path.join(folder, 'public')]);
    assert.equal(result.stdout.trim(), path.join(folder, 'public', 'index.html'));
    assert.match(result.stderr, /warning: .*m_arrEvents\[3\]: the browser cannot read the date '3\/4\/2024'/);
    assert.match(result.stderr, /warning: .*m_arrEvents\[3\]: the link 'javascript:alert\(1\)' will be dropped/);
    assert.ok(existsSync(path.join(folder, 'public', 'index.html')));
    // A clean project publishes without a word on stderr.
    const clean = await brindleOk(['publish', await newProject(makeTempDir('brindle-clean-')), '-o', path.join(folder, 'clean')]);
    assert.equal(clean.stderr, '');
  });

  test('imported calendar events show on the published page, and export reads back', async () => {
    const folder = makeTempDir('brindle-ics-');
    const project = await newProject(folder);
    const calendar = path.join(fixtures, 'calendar.ics');
    const imported = await brindleOk(['import', project, calendar, '--replace', '--from', '2024-01-01', '--to', '2024-12-31'],
      { TZ: 'America/New_York' });
    assert.equal(imported.stdout, '7 events imported\n');
    // Clean, but for the two colours the calendar gives (lime and turquoise) that white badge text
  // cannot be read on.
  const { findings } = await checkPlaces(project);
  assert.deepEqual(findings.map((f) => `${f.number} ${f.field} ${f.value}`), ['3 color #00FF00', '6 color #40E0D0']);
  assert.ok(findings.every((f) => f.message.includes('has a contrast of')), JSON.stringify(findings));

    const page = (await brindleOk(['publish', project, '-o', path.join(folder, 'public')])).stdout.trim();
    const { page: view, report } = await openPage(browser, pathToFileURL(page).href);
    assert.deepEqual(report.errors, []);
    const rows = await readRows(view);
    assert.equal(rows.length, 7);
    assert.equal(rows[0].title, 'Choir, rehearsal; bring music');
    assert.equal(rows[6].title, 'Book fair');
    assert.equal(rows[6].badgeColor, 'rgb(64, 224, 208)');

    const ics = path.join(folder, 'events.ics');
    assert.equal((await brindleOk(['export', project, '-o', ics])).stdout, `7 events written to ${ics}\n`);
    const text = readFileSync(ics, 'utf8');
    assert.match(text, /^BEGIN:VCALENDAR\r\n/);
    assert.equal(text.match(/BEGIN:VEVENT/g).length, 7);
    // Imported again, the exported file gives the same list.
    const again = await newProject(makeTempDir('brindle-ics2-'));
    await brindleOk(['import', again, ics, '--replace', '--from', '2024-01-01', '--to', '2024-12-31']);
    const events = async (file) => (await brindleOk(['show', file])).stdout.split('\n').filter((l) => l.startsWith('m_arrEvents['));
    assert.deepEqual(await events(again), await events(project));
  });

  test('set --help names every setting that show prints, with its kind', async () => {
    const project = await newProject(makeTempDir('brindle-help-'));
    const names = [...new Set((await brindleOk(['show', project])).stdout.split('\n')
      .filter(Boolean).map((line) => line.split('=')[0].replace(/\[.*$/, '')))];
    const help = (await brindleOk(['set', '--help'])).stdout;
    for (const name of names) {
      assert.match(help, new RegExp(`^  ${name.replace(/[[\]]/g, '\\$&')} +(integer|colour|text|text list|text map)\\b`, 'm'), name);
    }
    assert.match(help, /^  m_crText +colour, #RRGGBB, #RGB, a CSS name or decimal 0x00BBGGRR\n +Style page, "Text:" \(General\)$/m);
    assert.match(help, /^  m_arrEvents +text list/m);
    // Each setting with its range and, on the line below, the sheet's control that edits it.
    for (const [name, range, control] of [
      ['m_nBorderWidth', '0 to 99 pixels', 'Style page, "Border width:"'],
      ['m_nFontSize', '6 to 160 points', 'Style page, "Font size:" (General)'],
      ['m_nBadgeFontSize', '6 to 160 points', 'Style page, "Font size:" (Day badge)'],
      ['m_crStripedBackground', 'decimal 0x00BBGGRR', 'Style page, "Background - striped:"'],
      ['m_nDisplayMode', '0 false, 1 true', 'General page, "Full width:"'],
      ['m_nReserved', '', 'no control: kept in the record as it is; nothing reads it'],
    ]) {
      const line = help.split('\n').findIndex((l) => l.startsWith(`  ${name} `));
      assert.ok(line >= 0, name);
      const [first, second] = help.split('\n').slice(line, line + 2);
      assert.ok(first.includes(range), `${name}: ${first}`);
      assert.ok(second.trim().startsWith(control), `${name}: ${second}`);
    }
  });

  test('the help of a command with a long option says that it takes its value after a blank or =', async () => {
    for (const command of ['draw', 'serve', 'import', 'info', 'edit']) {
      const help = (await brindleOk([command, '--help'])).stdout;
      assert.match(help, /value follows it after a blank or '=': --[a-z]+ VALUE or --[a-z]+=VALUE\./, command);
    }
    assert.match((await brindleOk(['--help'])).stdout, /--module FILE or --module=FILE/);
  });

  test('mistakes on the command line are usage errors', async () => {
    const folder = makeTempDir('brindle-usage-');
    const project = await newProject(folder);
    for (const args of [
      ['import', project, path.join(fixtures, 'calendar.ics'), '--from', '1.1.2024'],
      ['import', project, path.join(fixtures, 'calendar.ics'), '--from', '2024-05-01', '--to', '2024-04-01'],
      ['import', project],
      ['export', project],
      ['serve', project, '--port', 'eighty'],
    ]) {
      const result = await brindleRun(args);
      assert.equal(result.status, 2, `${args.join(' ')}: ${result.stderr}`);
      assert.match(result.stderr, /^brindle: /);
    }
    const impossible = await brindleRun(['import', project, path.join(fixtures, 'calendar.ics'), '--to=2024-02-30']);
    assert.equal(impossible.status, 2, impossible.stderr);
    assert.match(impossible.stderr, /^brindle: --to: 2024-02-30 is no day of the calendar$/m);
    const missing = await brindleRun(['import', project, path.join(folder, 'nothing.ics')]);
    assert.equal(missing.status, 1);
    assert.match(missing.stderr, /nothing\.ics/);
  });

  test('import reads the events file before it locks the project, knows a calendar by its content and adds nothing twice', async () => {
    const folder = makeTempDir('brindle-import-');
    const project = await newProject(folder);
    // A pipe would wait for a writer while the project is locked; a device never ends.
    const fifo = path.join(folder, 'events.ics');
    assert.equal(spawnSync('mkfifo', [fifo]).status, 0);
    for (const named of [fifo, '/dev/zero']) {
      const refused = await brindleRun(['import', project, named]);
      assert.equal(refused.status, 1, refused.stderr);
      assert.equal(refused.stderr, `brindle: ${named}: is not a regular file (a pipe or a device); import reads a file\n`);
    }

    const saved = path.join(folder, 'calendar.txt');
    copyFileSync(path.join(fixtures, 'calendar.ics'), saved);
    const window = ['--from', '2024-01-01', '--to', '2024-12-31'];
    assert.equal((await brindleOk(['import', project, saved, ...window])).stdout, '7 events imported\n');
    const again = await brindleOk(['import', project, saved, ...window]);
    assert.equal(again.stdout, '0 events imported\n');
    assert.match(again.stderr, /7 events are in the list already; not added again/);

    // libical's own complaint about this file would name its source line; brindle says what is wrong.
    const broken = path.join(folder, 'broken.ics');
    writeFileSync(broken, 'BEGIN:VCALENDAR\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n');
    const refused = await brindleRun(['import', project, broken]);
    assert.equal(refused.status, 1);
    assert.equal(refused.stderr, `brindle: ${broken}: line 2: END:VEVENT where the VCALENDAR of line 1 ends\n`);

    // The window of twelve months from the last day there is ends on that day.
    assert.equal((await brindleRun(['import', project, saved, '--from', '9999-12-31'])).status, 0);
    assert.match((await brindleOk(['import', '--help'])).stdout, /after the events it holds \(in a new project, the three\nsample events\)/);
  });
});

describe('serve', () => {
  after(stopEverything);

  function accepts(port) {
    return new Promise((resolve) => {
      const socket = net.connect({ host: '127.0.0.1', port });
      socket.once('connect', () => { socket.destroy(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
  }

  // The command lines of the processes that still run and mention text.
  function processesMentioning(text) {
    return readdirSync('/proc').filter((name) => /^\d+$/.test(name)).flatMap((pid) => {
      try {
        const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' ');
        return command.includes(text) ? [command] : [];
      } catch {
        return [];
      }
    });
  }

  // Rejects when promise does not settle within ms, so that no wait of these tests can hang.
  function within(promise, ms, what) {
    let timer;
    const late = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what} after ${ms / 1000} s`)), ms); });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  // brindle serve with TMPDIR=tmp. exited settles when brindle itself ends ('exit', not 'close':
  // a server left behind could hold the pipes open); address when it prints where it serves.
  function startServe(project, tmp, options = []) {
    const child = spawn(brindle, ['serve', project, ...options], { env: { ...process.env, TMPDIR: tmp }, stdio: ['ignore', 'pipe', 'pipe'] });
    const output = { stdout: '', stderr: '' };
    child.stderr.on('data', (d) => (output.stderr += d));
    const exited = new Promise((resolve) => child.on('exit', (status, signal) => resolve({ status, signal })));
    const address = within(new Promise((resolve, reject) => {
      child.stdout.on('data', (d) => {
        output.stdout += d;
        const match = /Serving (http:\/\/127\.0\.0\.1:(\d+)\/index\.php)/.exec(output.stdout);
        if (match) resolve({ url: match[1], port: Number(match[2]) });
      });
      child.on('exit', () => reject(new Error(`brindle serve ended:\n${output.stdout}\n${output.stderr}`)));
    }), 20000, 'no address');
    // Whatever is still running is killed, and the test lets go of its pipes, which a server left
    // behind would otherwise keep open for as long as it runs.
    const stop = () => {
      child.kill('SIGKILL');
      child.stdout.destroy();
      child.stderr.destroy();
    };
    return { child, output, exited, address, stop };
  }

  // Ends what a failed test left running, so that nothing outlives the test.
  function killMentioning(text) {
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
      try {
        if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(text)) process.kill(Number(pid), 'SIGKILL');
      } catch {}
    }
  }

  // Waits a little for the processes that mention text to end; the command lines of those left.
  async function processesLeft(text) {
    for (let i = 0; i < 50 && processesMentioning(text).length; ++i) await new Promise((r) => setTimeout(r, 100));
    return processesMentioning(text);
  }

  // The folders of brindle's naming, but for one of that naming that a test made itself.
  const othersFolder = 'brindle-serve-mine00';
  // Whether port still accepts after a little while: a process that is ending has left /proc's
  // command lines a moment before its sockets close.
  async function listensStill(port) {
    for (let i = 0; i < 50; ++i) {
      if (!(await accepts(port))) return false;
      await new Promise((r) => setTimeout(r, 100));
    }
    return true;
  }

  function serveFolders(tmp) {
    return readdirSync(tmp).filter((name) => /^brindle-serve-.{6}$/.test(name) && name !== othersFolder);
  }

  // What a serve left in its temporary folder. The program's runtime folder, which it makes there
  // for a session without XDG_RUNTIME_DIR, belongs to the user's session and stays.
  const leftIn = (tmp) => readdirSync(tmp).filter((name) => !name.startsWith('brindle-runtime-'));

  test('serves the published page with its PHP on loopback and stops cleanly on Ctrl-C', async () => {
    const folder = makeTempDir('brindle-serve-');
    const data = path.join(folder, 'data');
    const tmp = path.join(folder, 'tmp');
    mkdirSync(data);
    mkdirSync(tmp);
    writeFileSync(path.join(data, 'events.json'), JSON.stringify([
      { title: 'Served', date: '2024-05-01', starttime: '7:00 PM', endtime: '', color: '', url: '', description: 'from PHP' },
    ]));
    const files = await startPhpServer(data);
    const project = await newProject(folder, 'm_nDataSource=4', `m_strUrl=${files.url}/events.json`);

    const { child, output, exited, address: started, stop } = startServe(project, tmp);
    try {
      const address = await started;
      assert.equal(serveFolders(tmp).length, 1);

      const response = await fetch(address.url);
      assert.equal(response.status, 200);
      const page = await response.text();
      assert.doesNotMatch(page, /<\?php/, 'the PHP ran');
      assert.match(page, /var events = \[\{"title":"Served"/);

      child.kill('SIGINT');
      const { status, signal } = await within(exited, 20000, 'brindle serve did not end on SIGINT');
      assert.equal(signal, null, output.stderr);
      assert.equal(status, 0, output.stderr);
      assert.deepEqual(leftIn(tmp), [], 'the published folder is gone');
      assert.equal(await listensStill(address.port), false, 'nothing listens any more');
      assert.deepEqual(await processesLeft(`127.0.0.1:${address.port}`), [], 'no php -S is left');
    } finally {
      stop();
      await files.stop();
    }
  });

  // A page whose online file lies on the preview's own server: one PHP worker would wait on
  // itself for the file until the page's time limit, and show nothing.
  test('a page whose source is served by the preview itself gets its events', async () => {
    const folder = makeTempDir('brindle-self-');
    const tmp = path.join(folder, 'tmp');
    mkdirSync(tmp);
    const port = await freePort();
    // The publication record is a file of the served folder that holds one line: one CSV event.
    const project = await newProject(folder, 'm_nDataSource=1', `m_strUrl=http://127.0.0.1:${port}/.brindle-published`,
      'm_strSeparator=;');
    const { exited, address: started, child, output, stop } = startServe(project, tmp, ['--port', String(port)]);
    try {
      const address = await started;
      const page = await (await fetch(address.url)).text();
      assert.match(page, /var events = \[\{"title":"index\.php"/, output.stderr);
      child.kill('SIGINT');
      await within(exited, 20000, 'brindle serve did not end on SIGINT');
    } finally {
      stop();
    }
  });

  test('PHP\'s server ends with brindle however brindle ends, and the next serve removes what a killed one left', async () => {
    const folder = makeTempDir('brindle-ends-');
    const tmp = path.join(folder, 'tmp');
    mkdirSync(tmp);
    const project = await newProject(folder, 'm_nDataSource=4', 'm_strUrl=http://127.0.0.1:9/events.json');
    // A folder of the same naming that no serve made (it has no lock file) is never touched.
    mkdirSync(path.join(tmp, othersFolder));
    for (const how of ['SIGKILL', 'SIGQUIT']) {
      const before = serveFolders(tmp);
      const { child, exited, address: started, stop } = startServe(project, tmp);
      try {
        const address = await started;
        assert.deepEqual(serveFolders(tmp).filter((name) => before.includes(name)), [], `${how}: the next serve removes a killed one's folder`);
        child.kill(how);
        await within(exited, 20000, `brindle serve did not end on ${how}`);
        assert.deepEqual(await processesLeft(tmp), [], `${how}: no php -S is left`);
        assert.equal(await listensStill(address.port), false, `${how}: nothing listens any more`);
      } finally {
        stop();
        killMentioning(tmp);
      }
    }
    // brindle serve | true: the reader is gone before brindle prints where it serves.
    const piped = spawn('sh', ['-c', '"$0" serve "$1" | true', brindle, project], { env: { ...process.env, TMPDIR: tmp }, stdio: 'ignore' });
    try {
      await within(new Promise((resolve) => piped.on('exit', resolve)), 20000, 'brindle serve | true did not end');
      assert.deepEqual(await processesLeft(tmp), [], 'a reader that went away: no php -S is left');
      assert.deepEqual(serveFolders(tmp), [], 'a reader that went away: the folder is gone');
    } finally {
      piped.kill('SIGKILL');
      killMentioning(tmp);
    }
    assert.ok(existsSync(path.join(tmp, othersFolder)));
  });

  test('a port that is taken is an error, and nothing is left behind', async () => {
    const folder = makeTempDir('brindle-taken-');
    const tmp = path.join(folder, 'tmp');
    mkdirSync(tmp);
    const busy = await startPhpServer(folder);
    try {
      const project = await newProject(folder);
      const result = await brindleRun(['serve', project, '--port', String(busy.port)], { TMPDIR: tmp });
      assert.equal(result.status, 1);
      assert.match(result.stderr, new RegExp(`port ${busy.port} on 127\\.0\\.0\\.1 is in use`));
      assert.deepEqual(leftIn(tmp), []);
    } finally {
      await busy.stop();
    }
  });
});
