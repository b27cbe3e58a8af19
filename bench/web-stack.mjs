// The online sources' pages under load, as a live site serves them: nginx with php-fpm (Debian's
// production php.ini, opcache on) and a MariaDB server, 10 000 events per source, load from wrk
// at 100 and 400 connections. Each PHP page's requests per second are given as a share of the same
// events published as a static page, measured in the same run, with the CPU that php-fpm's and
// nginx's workers (and MariaDB, for the MySQL page) spent a request and the share of the machine's
// CPU time left idle: the static page costs nginx almost nothing, so on a loaded machine the share
// mostly counts the free CPUs. The MySQL page runs twice: with the server's defaults, and with
// MariaDB's query cache on as docs/user-guide.md tells a site with a table that changes rarely.
// Beside it, each page's PHP cost a request against the loader it replaced
// (tests/e2e/fixtures/loaders-before), both in PHP's command line with opcache in the same run.
//
//   node bench/web-stack.mjs [--benchmark_out=FILE] [--seconds=N]
//
// Run through tests/e2e/harness/run-isolated (the benchmark program bench_web_stack does so);
// DOCKET_PAGE_WRITER names the page writer. The figures are written as Google Benchmark JSON, so
// tools/run-benchmarks puts them into docs/benchmarks.md beside the other programs'.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { eventRecord, writePage } from '../tests/e2e/harness/pages.mjs';
import { run, stopEverything } from '../tests/e2e/harness/processes.mjs';
import { fillEventTable, toCsv, toJson } from '../tests/e2e/harness/sources.mjs';
import { makeTempDir, startMariaDb } from '../tests/e2e/harness/servers.mjs';
import { startWebStack } from '../tests/e2e/harness/webstack.mjs';

const options = Object.fromEntries(process.argv.slice(2).map((arg) => {
  const [name, value = 'true'] = arg.replace(/^--/, '').split('=');
  return [name, value];
}));
const seconds = Number(options.seconds ?? 8);
const count = 10000;
const root = path.dirname(path.dirname(new URL(import.meta.url).pathname));

const events = Array.from({ length: count }, (_, i) => ({
  title: `EVENT ${i}`, date: `2023-${String(1 + (i % 12)).padStart(2, '0')}-${String(1 + (i % 28)).padStart(2, '0')}`,
  starttime: '2:30 PM', enddate: '', endtime: '4:00 PM', color: '#FF0000', url: `https://example.invalid/events/${i}`,
  description: 'Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore.',
}));
const account = { database: 'site', table: 'events', user: 'www', password: 'bench-password' };

const clockTicks = 100; // USER_HZ, the unit of /proc's CPU times on Linux

// CPU seconds (user and system) that a process's children have spent so far: php-fpm's workers or
// nginx's, read from /proc.
function childrenCpu(pidFile) {
  const parent = readFileSync(pidFile, 'utf8').trim();
  let total = 0;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (fields[1] === parent) total += (Number(fields[11]) + Number(fields[12])) / clockTicks;
  }
  return total;
}

// CPU seconds (user and system) that one process, all its threads, has spent so far.
function processCpu(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / clockTicks;
}

// The share of the machine's CPU time that was idle between two readings of /proc/stat.
function cpuTimes() {
  const fields = readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/).slice(1).map(Number);
  return { idle: fields[3] + fields[4], total: fields.reduce((a, b) => a + b, 0) };
}

// Requests per second, and the CPU that php-fpm's and nginx's workers and the database server
// spent per request, in ms.
async function wrk(url, connections, web, database) {
  const db0 = processCpu(database);
  const fpm0 = childrenCpu(path.join(web.folder, 'php-fpm.pid'));
  const nginx0 = childrenCpu(path.join(web.folder, 'nginx.pid'));
  const cpu0 = cpuTimes();
  const text = await run('wrk', ['-t', '4', '-c', String(connections), '-d', `${seconds}s`, '--timeout', '30s', url],
    { timeoutMs: (seconds + 60) * 1000 });
  const cpu1 = cpuTimes();
  const rate = Number(text.match(/Requests\/sec:\s*([\d.]+)/)[1]);
  const requests = Number(text.match(/(\d+) requests in/)[1]);
  const bad = text.match(/Non-2xx or 3xx responses: (\d+)/);
  assert.ok(!bad, `${url}: ${bad?.[1]} failed responses`);
  return {
    rate,
    requests,
    phpMs: ((childrenCpu(path.join(web.folder, 'php-fpm.pid')) - fpm0) * 1e3) / requests,
    nginxMs: ((childrenCpu(path.join(web.folder, 'nginx.pid')) - nginx0) * 1e3) / requests,
    databaseMs: ((processCpu(database) - db0) * 1e3) / requests,
    idle: (cpu1.idle - cpu0.idle) / (cpu1.total - cpu0.total),
  };
}

// CPU seconds that PHP's command line spends on a block, per run, over rounds runs in one process.
async function phpCost(block, folder, ini = [], rounds = 30) {
  const file = path.join(folder, `cost-${Math.random().toString(36).slice(2)}.php`);
  writeFileSync(file, block);
  const script = `$r = getrusage(); for ($docket_round = 0; $docket_round < ${rounds}; $docket_round++) { ob_start(); include '${file}'; ob_end_clean(); }`
    + ' $s = getrusage(); echo (($s["ru_utime.tv_sec"] - $r["ru_utime.tv_sec"]) + ($s["ru_utime.tv_usec"] - $r["ru_utime.tv_usec"]) / 1e6'
    + ` + ($s["ru_stime.tv_sec"] - $r["ru_stime.tv_sec"]) + ($s["ru_stime.tv_usec"] - $r["ru_stime.tv_usec"]) / 1e6) / ${rounds};`;
  return Number(await run('php', ['-d', 'opcache.enable_cli=1', ...ini, '-r', script]));
}

function block(page) {
  const text = readFileSync(page, 'utf8');
  return text.slice(text.indexOf('<?php'), text.indexOf('\r\n', text.indexOf('   var events = ')) + 2);
}

const benchmarks = [];
function report(name, value, unit, label) {
  benchmarks.push({
    name, run_name: name, run_type: 'iteration', repetitions: 1, iterations: 1,
    real_time: value, cpu_time: value, time_unit: unit, label,
  });
  console.log(`${name}: ${value.toFixed(3)} ${unit}, ${label}`);
}

try {
  const docroot = makeTempDir('docket-bench-root-');
  const mariadb = await startMariaDb();
  await fillEventTable(mariadb, account, events);
  const workers = Math.max(2, Math.min(16, os.cpus().length));
  const web = await startWebStack(docroot, { php: { 'mysqli.default_port': mariadb.port }, workers, nginxWorkers: 2 });

  writeFileSync(path.join(docroot, 'events.csv'), toCsv(events, ';'));
  writeFileSync(path.join(docroot, 'events.json'), toJson(events));
  await writePage(path.join(docroot, 'static.html'), { m_nDataSource: 5 }, events.map(eventRecord));
  const pages = {
    mysql: { m_nDataSource: 2, m_strMySqlServer: '127.0.0.1', m_strMySqlDatabase: account.database,
      m_strMySqlUsername: account.user, m_strMySqlPassword: account.password, m_strMySqlTable: account.table },
    csv: { m_nDataSource: 1, m_strUrl: `${web.url}/events.csv`, m_strSeparator: ';' },
    json: { m_nDataSource: 4, m_strUrl: `${web.url}/events.json` },
  };
  for (const [name, settings] of Object.entries(pages)) {
    await writePage(path.join(docroot, `${name}.php`), settings);
    const body = await (await fetch(`${web.url}/${name}.php`)).text();
    assert.equal(body.split('{"title":').length - 1, count, `${name}.php does not list every event`);
  }

  // The MySQL page once more with MariaDB's query cache on, as docs/user-guide.md tells a site to
  // set it for a table that changes rarely; the other runs have the server's defaults (no cache).
  const loads = { mysql: 'mysql.php', 'mysql-query-cache': 'mysql.php', csv: 'csv.php', json: 'json.php' };
  // The queries that the cache answered (wrk counts the requests that ended within its time, so a
  // few more than it counts may have been answered).
  const queryCacheHits = async () => Number((await mariadb.sql("SHOW GLOBAL STATUS LIKE 'Qcache_hits';")).match(/(\d+)\s*$/)[1]);
  const withQueryCache = async (load) => {
    await mariadb.sql('SET GLOBAL query_cache_size = 67108864; SET GLOBAL query_cache_limit = 16777216; SET GLOBAL query_cache_type = ON;');
    try {
      const before = await queryCacheHits();
      const result = await load();
      return { ...result, hits: (await queryCacheHits()) - before };
    } finally {
      await mariadb.sql('SET GLOBAL query_cache_type = OFF; SET GLOBAL query_cache_size = 0;');
    }
  };

  for (const connections of [100, 400]) {
    const runs = { static: await wrk(`${web.url}/static.html`, connections, web, mariadb.pid) };
    for (const [name, file] of Object.entries(loads)) {
      const load = () => wrk(`${web.url}/${file}`, connections, web, mariadb.pid);
      runs[name] = name === 'mysql-query-cache' ? await withQueryCache(load) : await load();
    }
    const { rate: base } = runs.static;
    report(`BM_WebStack/static/connections:${connections}`, 1e3 / base, 'ms',
      `${base.toFixed(0)} req/s, the static page with the same events; nginx ${runs.static.nginxMs.toFixed(2)} ms CPU a request; `
      + `CPUs ${(runs.static.idle * 100).toFixed(0)}% idle`);
    for (const name of Object.keys(loads)) {
      const { rate, requests, phpMs, nginxMs, databaseMs, idle, hits } = runs[name];
      const database = name.startsWith('mysql') ? `, MariaDB ${databaseMs.toFixed(1)} ms` : '';
      const cached = hits === undefined ? '' : `; ${hits} queries answered from the query cache during ${requests} requests`;
      report(`BM_WebStack/${name}/connections:${connections}`, 1e3 / rate, 'ms',
        `${rate.toFixed(0)} req/s: ${(rate / base).toFixed(3)} of the static page's; php-fpm ${phpMs.toFixed(1)} ms, `
        + `nginx ${nginxMs.toFixed(2)} ms${database} CPU a request; CPUs ${(idle * 100).toFixed(0)}% idle${cached}`);
    }
  }

  // Each page's PHP cost in the command line, the sources read from local copies of the same files,
  // beside the loader it replaced (tests/e2e/fixtures/loaders-before: the whole list in memory).
  const earlier = (name, replacements) => replacements.reduce((text, [from, to]) => text.replace(from, to),
    readFileSync(path.join(root, 'tests/e2e/fixtures/loaders-before', `${name}.php`), 'utf8'));
  const local = { csv: path.join(docroot, 'events.csv'), json: path.join(docroot, 'events.json') };
  const costs = {
    csv: [{ ...pages.csv, m_strUrl: local.csv },
      [['http://127.0.0.1:8080/events.csv', local.csv], ["fgetcsv($handle, 0, ','", "fgetcsv($handle, 0, ';'"]]],
    json: [{ ...pages.json, m_strUrl: local.json }, [['http://127.0.0.1:8080/events.json', local.json]]],
    mysql: [pages.mysql, [["'calendar'", `'${account.database}'`], ["'docket'", `'${account.user}'`],
      ["'s3cret'", `'${account.password}'`], ['`events`', `\`${account.table}\``]]],
  };
  const ini = ['-d', `mysqli.default_port=${mariadb.port}`];
  for (const [name, [settings, replacements]] of Object.entries(costs)) {
    const current = path.join(docroot, `${name}-local.php`);
    await writePage(current, settings);
    const now = await phpCost(block(current), docroot, ini);
    const before = await phpCost(earlier(name, replacements), docroot, ini);
    report(`BM_PageCost/${name}/now`, now * 1e3, 'ms', `PHP CPU a request for ${count} events: ${(before / now).toFixed(2)}x less than before`);
    report(`BM_PageCost/${name}/before`, before * 1e3, 'ms', 'PHP CPU a request of the loader that held the whole list in memory');
  }
} finally {
  await stopEverything();
}

if (options.benchmark_out) {
  writeFileSync(options.benchmark_out, JSON.stringify({
    context: { date: new Date().toISOString(), host_name: os.hostname(), executable: 'bench/web-stack.mjs' },
    benchmarks,
  }, null, 2));
}
