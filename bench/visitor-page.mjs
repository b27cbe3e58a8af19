// The visitor's page in Chromium: how long the page script takes to build the rows of 1 000 and
// 10 000 internal events, with its safe-output helpers and without them (each helper replaced by
// one that returns its value), side by side in the same browser. A third page runs the helpers
// the way the script used to escape (six chained replaces per value), for comparison. At 10 000
// events the same is measured for titles and descriptions with inline formatting, which the
// script parses and rebuilds and the page without helpers hands to the browser as they are.
//
//   node bench/visitor-page.mjs [--benchmark_out=FILE] [--repetitions=N] [--filter=REGEX] [--profile]
//
// Run through tests/e2e/harness/run-isolated (the benchmark program bench_visitor_page does so);
// DOCKET_PAGE_WRITER names the page writer. The figures are written as Google Benchmark JSON, so
// tools/run-benchmarks puts them into docs/benchmarks.md beside the other programs'.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser } from '../tests/e2e/harness/browser.mjs';
import { eventRecord, writePage } from '../tests/e2e/harness/pages.mjs';
import { stopEverything } from '../tests/e2e/harness/processes.mjs';
import { makeTempDir } from '../tests/e2e/harness/servers.mjs';

const options = Object.fromEntries(process.argv.slice(2).map((arg) => {
  const [name, value = 'true'] = arg.replace(/^--/, '').split('=');
  return [name, value];
}));
const repetitions = Number(options.repetitions ?? 25);
const sizes = [1000, 10000];

// The second sample event with a colour and a link: every value plain, as most events are.
const event = {
  title: 'SECOND EVENT', date: '2023-02-12', starttime: '2:30 PM', enddate: '2023-02-28', endtime: '4:00 PM',
  color: '#FF0000', url: 'https://example.invalid/events/second',
  description: 'Lorem ipsum dolsit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.',
};

// The same event with inline formatting in its title and description, which the page script
// parses and rebuilds; without the helpers the browser reads the same tags itself.
const formattedEvent = {
  ...event,
  title: 'SECOND <b>EVENT</b>',
  description: 'Lorem <i>ipsum</i> dolsit amet, consectetur &amp; adipiscing elit,<br>sed do <a href="https://example.invalid/more">eiusmod</a> tempor.',
};

// Each helper of the page script, by name, as the page without escaping has it.
const identity = {
  escapeHtml: 'return value;',
  formatHtml: 'return value;',
  isSafeUrl: 'return true;',
  isColor: 'return true;',
};

// The escaping the script had before: six chained replaces for every value.
const chained = "return String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')"
  + ".replace(/\"/g, '&quot;').replace(/'/g, '&#39;').replace(/\\r/g, '&#13;');";

// Replaces the body of each named helper ("   function NAME(...)" up to its closing "   }").
function replaceHelpers(page, bodies) {
  let replaced = page;
  for (const [name, body] of Object.entries(bodies)) {
    const pattern = new RegExp(`(   function ${name}\\([^)]*\\)\\r\\n   \\{\\r\\n)[^]*?(\\r\\n   \\}\\r\\n)`);
    assert.match(replaced, pattern, `the page script has no helper ${name}`);
    replaced = replaced.replace(pattern, (_, head, tail) => `${head}      ${body}${tail}`);
  }
  return replaced;
}

// Marks the start and the end of the page script's DOMContentLoaded handler: listeners run in
// the order they were added, and the page script adds its own between these two.
function instrument(page) {
  const start = "<script>document.addEventListener('DOMContentLoaded', function() { window.__start = performance.now(); });</script>\r\n";
  const done = "<script>document.addEventListener('DOMContentLoaded', function() { window.__done = performance.now(); });</script>\r\n";
  assert.ok(page.includes('<head>\r\n') && page.includes('</body>'));
  return page.replace('<head>\r\n', `<head>\r\n${start}`).replace('</body>', `${done}</body>`);
}

async function writeVariants(folder, family, count, content, withChained) {
  const published = path.join(folder, `${family}-published-${count}.html`);
  await writePage(published, {}, Array.from({ length: count }, () => eventRecord(content)));
  const page = readFileSync(published, 'utf8');
  const variants = {
    escaped: instrument(page),
    plain: instrument(replaceHelpers(page, identity)),
  };
  if (withChained) variants.chained = instrument(replaceHelpers(page, { ...identity, escapeHtml: chained, formatHtml: chained }));
  const files = {};
  for (const [name, text] of Object.entries(variants)) {
    files[name] = path.join(folder, `${family}-${name}-${count}.html`);
    writeFileSync(files[name], text);
  }
  return files;
}

async function scriptTime(context, file) {
  const page = await context.newPage();
  try {
    await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
    const [start, done, rows] = await page.evaluate(() => [
      window.__start, window.__done, document.querySelectorAll('#docket1 > .row').length,
    ]);
    assert.ok(start !== undefined && done !== undefined, `${file}: the page script did not finish`);
    return { ms: done - start, rows, html: await page.evaluate(() => document.getElementById('docket1').innerHTML.length) };
  } finally {
    await page.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Self time per function of one run of the escaped page, from Chromium's sampling profiler.
async function profile(context, file) {
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 50 });
  await session.send('Profiler.start');
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  const { profile: result } = await session.send('Profiler.stop');
  await page.close();
  const byNode = new Map(result.nodes.map((node) => [node.id, node]));
  const self = new Map();
  const deltas = result.timeDeltas;
  result.samples.forEach((id, i) => {
    const { functionName, url } = byNode.get(id).callFrame;
    const name = functionName || (url ? '(anonymous)' : byNode.get(id).callFrame.functionName || '(program)');
    self.set(name, (self.get(name) ?? 0) + (deltas[i + 1] ?? 0) / 1000);
  });
  return [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 12);
}

const benchmarks = [];
try {
  const browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, locale: 'en-US', timezoneId: 'UTC' });
  const folder = makeTempDir('docket-bench-');
  const cases = [
    ...sizes.map((count) => ({ family: 'BM_VisitorPageScript', count, content: event, withChained: true })),
    { family: 'BM_VisitorPageFormatting', count: 10000, content: formattedEvent, withChained: false },
  ];
  const only = new RegExp(options.filter ?? '');
  for (const { family, count, content, withChained } of cases.filter((c) => only.test(`${c.family}/events:${c.count}`))) {
    const files = await writeVariants(folder, family, count, content, withChained);
    // The pages without escaping build the same rows for these plain values.
    const check = {};
    for (const name of Object.keys(files)) check[name] = await scriptTime(context, files[name]);
    for (const name of Object.keys(files)) {
      assert.equal(check[name].rows, count, `${name}-${count}: rows`);
      assert.equal(check[name].html, check.escaped.html, `${name}-${count}: the rows differ from the escaped page's`);
    }
    // Warm-up, then the variants in turn, so that drift on a shared machine hits all alike.
    const times = Object.fromEntries(Object.keys(files).map((name) => [name, []]));
    for (let i = 0; i < 3; ++i) for (const name of Object.keys(files)) await scriptTime(context, files[name]);
    // A small page loads fast and its figures scatter more, so it gets more rounds.
    const rounds = repetitions * Math.max(1, Math.round(10000 / count / 3));
    for (let i = 0; i < rounds; ++i) {
      for (const name of Object.keys(files)) times[name].push((await scriptTime(context, files[name])).ms);
    }
    // The ratio is the median of the ratios within each round, which drift on the machine
    // between rounds does not move.
    for (const [name, label] of [
      ['plain', 'without the escaping helpers'],
      ['escaped', 'with the escaping helpers'],
      ['chained', 'with the former six chained replaces per value'],
    ].filter(([name]) => files[name])) {
      const ms = median(times[name]);
      const ratio = name === 'plain' ? ''
        : `: ${median(times[name].map((t, i) => t / times.plain[i])).toFixed(3)}x the page without escaping`;
      benchmarks.push({
        name: `${family}/${name}/events:${count}`, run_name: `${family}/${name}/events:${count}`,
        run_type: 'iteration', repetitions: 1, iterations: rounds, real_time: ms, cpu_time: ms, time_unit: 'ms',
        label: `median of ${rounds}, ${label}${ratio}`,
      });
      console.log(`${family}, ${count} events, ${name}: ${ms.toFixed(2)} ms${ratio}`);
    }
    if (options.profile) {
      for (const name of ['escaped', 'chained'].filter((name) => files[name])) {
        console.log(`profile of the ${name} page, ${count} events (self time, ms):`);
        for (const [fn, ms] of await profile(context, files[name])) console.log(`  ${ms.toFixed(1).padStart(8)}  ${fn}`);
      }
    }
  }
} finally {
  await stopEverything();
}

if (options.benchmark_out) {
  writeFileSync(options.benchmark_out, JSON.stringify({
    context: { date: new Date().toISOString(), host_name: os.hostname(), executable: 'bench/visitor-page.mjs' },
    benchmarks,
  }, null, 2));
}
