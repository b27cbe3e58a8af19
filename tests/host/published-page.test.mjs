// Pages that brindle publishes, as Chromium shows them: the host's page around the module's
// stylesheet, script block and container.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { launchBrowser, openPage, readRows } from '../e2e/harness/browser.mjs';
import { plainEvents } from '../e2e/harness/events.mjs';
import { run } from '../e2e/harness/processes.mjs';
import { makeTempDir, startPhpServer } from '../e2e/harness/servers.mjs';
import { toCsv } from '../e2e/harness/sources.mjs';

const brindle = process.env.BRINDLE;
let browser;

function brindleRun(...args) {
  if (!brindle) throw new Error('BRINDLE is not set (the tests run through ctest)');
  return run(brindle, args);
}

before(async () => {
  browser = await launchBrowser();
});
after(async () => browser?.close());

test('a new project with an added event publishes a page of four rows', async () => {
  const folder = makeTempDir('brindle-page-');
  const project = path.join(folder, 'site.brx');
  await brindleRun('new', project);
  await brindleRun('set', project, 'm_arrEvents[3]=HOST EVENT|2023-03-04|1:00 PM|2023-03-04|2:00 PM|#00FF00||From the host.');
  const page = (await brindleRun('publish', project, '-o', path.join(folder, 'public'))).trim();
  assert.equal(page, path.join(folder, 'public', 'index.html'));

  const { page: view, report } = await openPage(browser, pathToFileURL(page).href);
  assert.deepEqual(report.errors, []);
  const rows = await readRows(view);
  assert.deepEqual(rows.map((row) => row.title), ['FIRST EVENT', 'SECOND EVENT', 'THIRD EVENT', 'HOST EVENT']);
  assert.equal(rows[3].badgeColor, 'rgb(0, 255, 0)');
  assert.equal(await view.title(), 'site');
});

test('an online CSV source is published as PHP that the web server runs', async () => {
  const folder = makeTempDir('brindle-php-');
  const docroot = path.join(folder, 'public');
  const project = path.join(folder, 'site.brx');
  await brindleRun('new', project);
  mkdirSync(docroot);
  const server = await startPhpServer(docroot);
  try {
    await brindleRun('set', project, 'm_nDataSource=1', `m_strUrl=${server.url}/events.csv`);
    const page = (await brindleRun('publish', project, '-o', docroot)).trim();
    assert.equal(page, path.join(docroot, 'index.php'));
    writeFileSync(path.join(docroot, 'events.csv'), toCsv(plainEvents));

    const { page: view, report } = await openPage(browser, `${server.url}/index.php`);
    assert.equal(report.status, 200, server.output());
    assert.deepEqual(report.errors, []);
    const rows = await readRows(view);
    assert.deepEqual(rows.map((row) => row.title), plainEvents.map((event) => event.title));
  } finally {
    await server.stop();
  }
});
