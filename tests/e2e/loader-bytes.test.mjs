// The online sources' loaders write the events as they read them, and split CSV rows without
// fgetcsv: what a visitor receives must stay byte for byte what the loaders wrote before, which
// fixtures/loaders-before keeps. Both run in PHP's command line over the same sources.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { hostileEvents, plainEvents } from './harness/events.mjs';
import { writePage } from './harness/pages.mjs';
import { run, stopEverything } from './harness/processes.mjs';
import { fillEventTable, toCsv, toJson } from './harness/sources.mjs';
import { makeTempDir, startMariaDb } from './harness/servers.mjs';

const fixtures = path.join(path.dirname(new URL(import.meta.url).pathname), 'fixtures', 'loaders-before');
const fixtureUrl = { csv: 'http://127.0.0.1:8080/events.csv', json: 'http://127.0.0.1:8080/events.json' };

let folder;
let mariadb;

before(async () => {
  folder = makeTempDir();
  mariadb = await startMariaDb();
});

after(stopEverything);

// The events line that a PHP block prints.
async function output(block, ini = []) {
  const file = path.join(folder, `block-${Math.random().toString(36).slice(2)}.php`);
  writeFileSync(file, block);
  return run('php', ['-d', 'display_errors=0', '-d', 'log_errors=0', ...ini, file]);
}

async function currentBlock(settings) {
  const page = path.join(folder, `page-${Math.random().toString(36).slice(2)}.php`);
  await writePage(page, settings);
  const text = readFileSync(page, 'utf8');
  return text.slice(text.indexOf('<?php'), text.indexOf('\r\n', text.indexOf('   var events = ')) + 2);
}

function earlierBlock(name, replacements) {
  let text = readFileSync(path.join(fixtures, name), 'utf8');
  for (const [from, to] of replacements) {
    assert.ok(text.includes(from), `${name} holds no ${from}`);
    text = text.replace(from, to);
  }
  return text;
}

async function assertSameEvents(current, earlier, ini) {
  const [now, then] = await Promise.all([output(current, ini), output(earlier, ini)]);
  assert.match(then, /^ {3}var events = .*;\r\n$/);
  assert.equal(now, then);
}

// A seeded generator, so that a failure names a file that can be made again.
function random(seed) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

function randomCsv(seed, separator) {
  const next = random(seed);
  const pieces = ['a', 'b', 'é', separator, separator, '"', '"', '""', '\r', '\n', '\r\n', ' ', '\t', ',', '\u2028'];
  const bytes = [];
  for (let i = Math.floor(next() * 120); i > 0; i--) {
    bytes.push(next() < 0.05 ? Buffer.from([0xe9]) : Buffer.from(pieces[Math.floor(next() * pieces.length)]));
  }
  return Buffer.concat(bytes);
}

function manyPlain(count) {
  return Array.from({ length: count }, (_, i) => ({ ...plainEvents[i % plainEvents.length], title: `EVENT ${i}` }));
}

function manyEvents(count) {
  return Array.from({ length: count }, (_, i) => ({
    ...hostileEvents[i % hostileEvents.length], title: `${hostileEvents[i % hostileEvents.length].title} ${i}`,
  }));
}

describe('online CSV file', () => {
  const cases = [
    ['the plain events', ';', toCsv(plainEvents, ';')],
    ['the hostile events', ';', toCsv(hostileEvents, ';')],
    ['the hostile events at commas', ',', toCsv(hostileEvents, ',')],
    ['the hostile events at tabs', '\t', toCsv(hostileEvents, '\t')],
    ['values without quotes', '|', 'A|2023-01-02|9:00||10:00|#FF0000|http://x.invalid/a|text\nB|2023-01-03\n'],
    ['short rows, blank lines and bytes that are not UTF-8', ';', Buffer.concat([
      Buffer.from('SHORT;2023-05-06;8:00\r\n\r\n \r\n'), Buffer.from([0x63, 0x61, 0x66, 0xe9]),
      Buffer.from(';2023-05-07;;;;;;caf'), Buffer.from([0xe9, 0x0d, 0x0a]),
    ])],
    ['quoted values over several lines and text after a closing quote', ';',
      '"two\r\nlines";"x""y" z;  "lead";a"b\r\n"open\nstill open";end\r\n"last'],
    ['line ends of every kind', ';', 'a\r;b\r\n\r;"q"\r;"z"\n\r\nc\r\r\r\n"x\r\ny"\r\r\n'],
    ['ten thousand events', ';', toCsv(manyEvents(10000), ';')],
    // Rows of printable ASCII go out without json_encode: the rows that must not.
    ['rows of eight values and more, quoted or not, beside rows that need escapes', ';',
      '"a";"b";"c";"d";"e";"f";"g";"h"\r\na;b;c;d;e;f;g;h;i;j\r\n"a;b";"c""d";e;f;g;h;i;j\r\n"a";"b";"c";"d";"e";"f";"g"\r\n'
      + 'a;b;c;d;e;f;g\r\n"<a>";"&";"\'";"\\\\";"/";"{}";"[]";"\x7f"\r\n"";"";"";"";"";"";"";""\r\n;;;;;;;\r\n"a"x;b;c;d;e;f;g;h\r\n'],
    // Whole pieces of such rows become events at once: the other rows after a long run of them,
    // within a line and at the file's end.
    ['a long run of plain rows, then others, then plain rows again', ';', toCsv([...manyPlain(4000), ...hostileEvents, ...manyPlain(50)], ';')],
    ['plain rows around a row of seven values, the last without a line end', '+',
      toCsv(manyPlain(2000), '+') + '"a"+"b"+"c"+"d"+"e"+"f"+"g"\n' + toCsv(manyPlain(3), '+') + 'a+b+c+d+e+f+g+h'],
    ['plain rows of bare values with LF and CR LF, and lone CRs', '.',
      Array.from({ length: 3000 }, (_, i) => `T${i}.d.s.e.x.c.u.text ${i}${i % 2 ? '\n' : '\r\n'}`).join('') + 'a.b.c.d.e.f.g.h\r\r\n'],
    ...Array.from({ length: 60 }, (_, seed) => [`random file ${seed}`, seed % 2 ? ',' : ';', randomCsv(seed + 1, seed % 2 ? ',' : ';')]),
  ];
  for (const [name, separator, content] of cases) {
    test(`${name}: the same events as before`, async () => {
      const file = path.join(folder, `${Math.random().toString(36).slice(2)}.csv`);
      writeFileSync(file, content);
      const current = await currentBlock({ m_nDataSource: 1, m_strUrl: file, m_strSeparator: separator });
      const earlier = earlierBlock('csv.php', [[fixtureUrl.csv, file], ["fgetcsv($handle, 0, ','", `fgetcsv($handle, 0, '${separator}'`]]);
      await assertSameEvents(current, earlier);
    });
  }

  for (const separator of ['§', '€', '😀']) {
    test(`the hostile events at a separator of ${Buffer.byteLength(separator)} bytes: the same events as before`, async () => {
      const file = path.join(folder, `${Math.random().toString(36).slice(2)}.csv`);
      const events = [...hostileEvents, { ...plainEvents[0], title: `A${separator}B "q"`, description: `x${separator}${separator}y` }];
      writeFileSync(file, toCsv(events, separator));
      const current = await currentBlock({ m_nDataSource: 1, m_strUrl: file, m_strSeparator: separator });
      const earlier = earlierBlock('csv-multibyte.php', [[fixtureUrl.csv, file], ["$separator = '€'", `$separator = '${separator}'`]]);
      await assertSameEvents(current, earlier);
    });
  }
});

describe('online JSON file', () => {
  const [first, second] = JSON.parse(toJson(plainEvents));
  for (const [name, content] of [
    ['the plain events', toJson(plainEvents)],
    ['the hostile events', toJson(hostileEvents)],
    ['entries that are not objects', JSON.stringify([null, first, 1, 'text', [], {}, true, second, null])],
    ['nested values, numbers and escapes', '[{"title":"\\u00e9 \\ud83d\\ude00 \\/ \\"q\\"","n":[1.0,1e2,-0,12345678901234567890,0.1],'
      + '"o":{"a":{"b":[[],{}]}},"date":"2023-01-02"}]'],
    ['blanks everywhere', ` \r\n[ \t${JSON.stringify(first)} ,\n\n ${JSON.stringify(second)}\r\n] \n`],
    ['bytes that are not UTF-8', Buffer.concat([Buffer.from('[{"title": "caf'), Buffer.from([0xe9]), Buffer.from('"}, {"title": "x"}]')])],
    ['an empty array', '[ ]'],
    // Flat objects as the page writes them go out as they stand: what may look so and is not.
    ['flat objects, a repeated key among them', '[{"a":"x","b":1},{"a":"y","b":2},{"a":"z","a":3},{"a":"w","b":4},{"a":"v","b":5}]'],
    ['flat objects whose first entry repeats a key', '[{"a":1,"a":2},{"a":3,"b":4},{"a":5,"b":6}]'],
    ['flat objects of several shapes', '[{"a":"1","b":"2"},{"b":"3","a":"4"},{"a":"5"},{"a":"6","b":"7","c":"8"},{},{"a":"9","b":"0"}]'],
    ['flat objects with escapes and numbers that change', '[{"t":"a\\nb\\\\c\\td\\re","n":-12,"z":0,"k":true,"f":false,"u":null},'
      + '{"t":"\\/","n":-0,"z":1.0,"k":true,"f":false,"u":null},{"t":"<&\'>","n":1e2,"z":123456789012345678,"k":true,"f":false,"u":null},'
      + '{"t":"\\u0041","n":1,"z":2,"k":true,"f":false,"u":null},{"t":"\u00e9\u007f","n":3,"z":2,"k":true,"f":false,"u":null},'
      + '{"t":"ok","n":3,"z":2,"k":true,"f":false,"u":null}]'],
    ['flat objects with keys that hold brackets and escapes', '[{"{\\"x\\"}":"},{","a\\nb":"[1]","":"","a}{[":"x"},{"{\\"x\\"}":"}","a\\nb":"","":"q"}]'],
    ['flat objects with blanks between them', '[{"a":"1"}, {"a":"2"},\n{"a":"3"},{"a":"4"}]'],
    ['ten thousand events', toJson(manyEvents(10000))],
  ]) {
    test(`${name}: the same events as before`, async () => {
      const file = path.join(folder, `${Math.random().toString(36).slice(2)}.json`);
      writeFileSync(file, content);
      const current = await currentBlock({ m_nDataSource: 4, m_strUrl: file });
      await assertSameEvents(current, earlierBlock('json.php', [[fixtureUrl.json, file]]));
    });
  }
});

describe('MySQL table', () => {
  // The account and database that the earlier loader names; each case has a table of its own.
  const account = { database: 'calendar', table: 'events', user: 'docket', password: 's3cret' };
  // Plain rows around rows whose one flaw is a value that needs an escape (a quote alone, a
  // backslash, a control byte, a letter beyond ASCII, a quote that imitates the next key) or a
  // NULL: rows of printable ASCII are written in batches, and each flaw must send its batch
  // through json_encode.
  const flaws = [{ title: 'say "hi"' }, { description: 'C:\\temp' }, { url: 'tab\there' }, { color: 'caf\u00e9' },
    { title: 'a","description":"b' }, { endtime: '\u007f' }];
  const flawed = manyPlain(3000).map((event, i) => (i % 400 === 200 ? { ...event, ...flaws[(i / 400) | 0] } : event));
  const cases = [
    ['the rows, NULLs included', [...plainEvents, ...manyEvents(3000)],
      "INSERT INTO calendar.events (name) VALUES (NULL), ('only a name');"],
    ['a long run of plain rows, then others, then plain rows again',
      [...manyPlain(4000), ...manyEvents(2000), ...manyPlain(500), ...hostileEvents, ...manyPlain(30)], ''],
    ['plain rows with one flaw in a batch now and then', flawed,
      "UPDATE calendar.events SET starttime = NULL WHERE name IN ('EVENT 2600', 'EVENT 2999');"],
    ['plain rows in a table without a color column', manyPlain(2000), 'ALTER TABLE calendar.events DROP COLUMN color;'],
  ];
  cases.forEach(([name, events, sql], index) => {
    test(`${name}: the same events as before`, async () => {
      const table = `events${index}`;
      await fillEventTable(mariadb, { ...account, table }, events);
      if (sql) await mariadb.sql(sql.replaceAll('calendar.events', `calendar.${table}`));
      const current = await currentBlock({
        m_nDataSource: 2, m_strMySqlServer: '127.0.0.1', m_strMySqlDatabase: account.database,
        m_strMySqlUsername: account.user, m_strMySqlPassword: account.password, m_strMySqlTable: table,
      });
      await assertSameEvents(current, earlierBlock('mysql.php', [['`events`', `\`${table}\``]]),
        ['-d', `mysqli.default_port=${mariadb.port}`]);
    });
  });
});
