// The published page as a visitor, a search engine, a calendar program and a printer meet it:
// axe-core's rules on the host's frame, the structured data, the feed, the print stylesheet, and
// screenshots at desktop and phone widths and of the print preview.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { launchBrowser, openPage, readRows } from '../e2e/harness/browser.mjs';
import { makeTempDir } from '../e2e/harness/servers.mjs';

const brindle = process.env.BRINDLE;
const screenshots = process.env.DOCKET_SCREENSHOTS;
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
let browser;

// Runs brindle and gives its exit status and output; a finding is an exit status, not a failure.
function brindleRun(...args) {
  if (!brindle) throw new Error('BRINDLE is not set (the tests run through ctest)');
  return new Promise((resolve) => {
    execFile(brindle, args, { timeout: 60000 }, (error, stdout, stderr) => {
      resolve({ status: error ? (error.code ?? error.signal) : 0, stdout, stderr });
    });
  });
}

async function brindleOk(...args) {
  const result = await brindleRun(...args);
  assert.equal(result.status, 0, result.stderr);
  return result;
}

before(async () => {
  if (!screenshots) throw new Error('DOCKET_SCREENSHOTS is not set (the tests run through ctest)');
  mkdirSync(screenshots, { recursive: true });
  browser = await launchBrowser();
});
after(async () => browser?.close());

// Events as an author of a club's page writes them: links, formatting, colours that white badge
// text can be read on, one with no colour, times in both forms, and one still to come.
const clubEvents = [
  'Annual meeting|2031-03-02|7:00 PM|2031-03-02|9:00 PM|#003366|https://example.org/meeting|Members only. <b>Bring your card.</b>',
  'Open day|2031-04-18|10:00|2031-04-19|16:00|#8B0000||Tours &amp; talks all day',
  'Summer fair|2031-06-21|11:00 AM||5:00 PM|||Stalls, music and food',
  'Workshop: "Print & web"|2031-09-09|2:00 PM|||#2E5E2E|events/workshop.html|Hands-on; bring a laptop',
];

async function clubProject(folder, extra = []) {
  const project = path.join(folder, 'Riverside Club.brx');
  await brindleOk('new', project);
  const settings = ['m_arrEvents[0]=' + clubEvents[0], 'm_arrEvents[1]=' + clubEvents[1],
    'm_arrEvents[2]=' + clubEvents[2], 'm_arrEvents[3]=' + clubEvents[3], 'm_strFontFamily=DejaVu Sans, sans-serif', ...extra];
  await brindleOk('set', project, ...settings);
  return project;
}

async function axeViolations(page) {
  await page.addScriptTag({ content: axeSource });
  return page.evaluate(async () => {
    // Every rule axe runs by default, best practices (landmarks, region, heading) included.
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((violation) => ({
      id: violation.id,
      impact: violation.impact,
      targets: violation.nodes.map((node) => node.target.join(' ')),
    }));
  });
}

test('the frame passes axe-core at desktop and phone widths, and the screenshots are taken', async () => {
  const folder = makeTempDir('brindle-visitor-');
  const project = await clubProject(folder);
  const checked = await brindleRun('check', project);
  assert.equal(checked.status, 0, `these colours pass, so check finds nothing:\n${checked.stdout}`);
  const page = (await brindleOk('publish', project, '-o', path.join(folder, 'public'), '--feed', '--upcoming',
    '--lang', 'en-GB', '--title', 'Riverside Club: what is on')).stdout.trim();

  for (const [width, height, name] of [[1280, 900, 'visitor-page-1280.png'], [375, 812, 'visitor-page-375.png']]) {
    const { page: view, report, context } = await openPage(browser, pathToFileURL(page).href, { width, height });
    assert.deepEqual(report.errors, []);
    assert.equal((await readRows(view)).length, 4);
    assert.deepEqual(await axeViolations(view), [], `at ${width} px`);
    await view.screenshot({ path: path.join(screenshots, name), fullPage: true });
    await context.close();
  }
});

test('the page names its language, title and heading, and holds the lists in its main landmark', async () => {
  const folder = makeTempDir('brindle-visitor-');
  const project = await clubProject(folder);
  const page = (await brindleOk('publish', project, '-o', path.join(folder, 'public'), '--lang', 'de-CH')).stdout.trim();
  const { page: view, context } = await openPage(browser, pathToFileURL(page).href);
  assert.equal(await view.title(), 'Riverside Club');
  const frame = await view.evaluate(() => ({
    lang: document.documentElement.lang,
    mains: document.querySelectorAll('main').length,
    heading: [...document.querySelectorAll('h1')].map((h) => h.textContent),
    listInMain: !!document.querySelector('main #docket1'),
    outside: [...document.body.children].filter((node) => node.localName !== 'main' && node.localName !== 'script').length,
    fontFamily: getComputedStyle(document.getElementById('docket1')).fontFamily,
  }));
  assert.deepEqual(frame, { lang: 'de-CH', mains: 1, heading: ['Riverside Club'], listInMain: true, outside: 0,
    fontFamily: '"DejaVu Sans", sans-serif' });
  await context.close();

  for (const [option, value, says] of [['--lang', 'en"><script>', /is not a language tag/],
    ['--lang', 'english language', /is not a language tag/], ['--lang', '', /is not a language tag/],
    ['--title', ' ', /--title is empty/], ['--location', '', /--location is empty/]]) {
    const refused = await brindleRun('publish', project, '-o', path.join(folder, 'other'), option, value);
    assert.equal(refused.status, 2, `${option} ${value}`);
    assert.match(refused.stderr, says);
    assert.ok(!existsSync(path.join(folder, 'other')), 'a mistake on the command line writes nothing');
  }
});

test('colours the author chose that fail are what check reports, and all that axe finds', async () => {
  const folder = makeTempDir('brindle-visitor-');
  // Dark stripes with the default black text, and badges white text cannot be read on.
  const project = await clubProject(folder, ['m_crStripedBackground=#333333', 'm_crBackground=#444444',
    'm_arrEvents[4]=Sun day|2031-10-11||||#FFFF00||', 'm_arrEvents[5]=Sky day|2031-10-12||||#87CEEB||']);
  const checked = await brindleRun('check', project);
  assert.equal(checked.status, 1);
  const lines = checked.stdout.trim().split('\n');
  assert.equal(lines.length, 4, checked.stdout);
  assert.match(lines[0], /the text colour #000000 on the odd rows' colour #333333 has a contrast of 1\.66:1, below the 4\.5:1/);
  assert.match(lines[1], /the text colour #000000 on the even rows' colour #444444 has a contrast of 2\.1\d:1/);
  assert.match(lines[2], /m_arrEvents\[4\]: the badge text #FFFFFF on the colour '#FFFF00' of 'Sun day' has a contrast of 1\.07:1/);
  assert.match(lines[3], /m_arrEvents\[5\]: the badge text #FFFFFF on the colour '#87CEEB' of 'Sky day' has a contrast of 1\.74:1/);

  const published = await brindleOk('publish', project, '-o', path.join(folder, 'public'));
  const warnings = published.stderr.trim().split('\n');
  assert.deepEqual(warnings, lines.map((line) => `brindle: warning: ${line}`), 'publish warns with the check\'s words');

  // axe on the same page finds contrast and nothing else, all of it in the event list.
  const { page: view, context } = await openPage(browser, pathToFileURL(published.stdout.trim()).href);
  const violations = await axeViolations(view);
  assert.deepEqual(violations.map((violation) => violation.id), ['color-contrast'], JSON.stringify(violations));
  const outsideTheList = await view.evaluate((selectors) =>
    selectors.filter((selector) => !document.querySelector(selector)?.closest('#docket1')), violations[0].targets);
  assert.deepEqual(outsideTheList, []);
  await context.close();

  // With the stripes the author had before, only the two badges fail, in axe as in check (axe
  // leaves a one-digit day undecided as too short a text, so the days have two).
  await brindleOk('set', project, 'm_crStripedBackground=#EFEFEF', 'm_crBackground=#FFFFFF');
  const badgesOnly = await brindleRun('check', project);
  assert.deepEqual(badgesOnly.stdout.trim().split('\n'), lines.slice(2));
  const republished = await brindleOk('publish', project, '-o', path.join(folder, 'public'));
  const { page: badges, context: badgesContext } = await openPage(browser, pathToFileURL(republished.stdout.trim()).href);
  const badgeViolations = await axeViolations(badges);
  assert.deepEqual(badgeViolations.map((violation) => violation.id), ['color-contrast'], JSON.stringify(badgeViolations));
  const flagged = await badges.evaluate((selectors) => selectors.map((selector) => {
    const node = document.querySelector(selector);
    return `${node.closest('.row').querySelector('.title').textContent} ${node.className}`;
  }), badgeViolations[0].targets);
  assert.deepEqual(flagged.sort(), ['Sky day badge', 'Sun day badge']);
  await badgesContext.close();
});

test('search engines find the events as schema.org Event items, escaped for the script block', async () => {
  const folder = makeTempDir('brindle-visitor-');
  const hostile = 'Gig </script><script>window.__injected = 1</script> <!-- &';
  const project = await clubProject(folder, [`m_arrEvents[4]=${hostile}|2031-11-11|8:00 PM|||||Loud \u2028 night`]);
  const page = (await brindleOk('publish', project, '-o', path.join(folder, 'public'),
    '--location', 'Riverside Hall, 1 Quay Street')).stdout.trim();
  const { page: view, report, context } = await openPage(browser, pathToFileURL(page).href);
  assert.equal(report.injected, null);
  assert.deepEqual(report.errors, []);
  const items = await view.evaluate(() => [...document.querySelectorAll('script[type="application/ld+json"]')]
    .flatMap((script) => JSON.parse(script.textContent)));
  assert.equal(items.length, 5);
  const place = { '@type': 'Place', name: 'Riverside Hall, 1 Quay Street', address: 'Riverside Hall, 1 Quay Street' };
  assert.deepEqual(items[0], {
    '@context': 'https://schema.org', '@type': 'Event', name: 'Annual meeting', startDate: '2031-03-02T19:00',
    endDate: '2031-03-02T21:00', url: 'https://example.org/meeting', description: 'Members only. Bring your card.',
    location: place,
  });
  assert.deepEqual(items[1], {
    '@context': 'https://schema.org', '@type': 'Event', name: 'Open day', startDate: '2031-04-18T10:00',
    endDate: '2031-04-19T16:00', description: 'Tours & talks all day', location: place,
  });
  assert.equal(items[3].name, 'Workshop: "Print & web"');
  assert.equal(items[3].url, 'events/workshop.html');
  assert.equal(items[4].name, hostile);
  assert.equal(items[4].description, 'Loud \u2028 night');
  assert.equal(report.source.match(/<\/script>/gi).length, report.source.match(/<script\b/gi).length);
  await context.close();
});

test('--feed writes the export\'s calendar beside the page and links it', async () => {
  const folder = makeTempDir('brindle-visitor-');
  const project = await clubProject(folder);
  const exported = path.join(folder, 'exported.ics');
  await brindleOk('export', project, '-o', exported);
  const page = (await brindleOk('publish', project, '-o', path.join(folder, 'public'), '--feed')).stdout.trim();
  const feed = path.join(folder, 'public', 'events.ics');
  const withoutStamps = (text) => text.replace(/^DTSTAMP:.*\r\n/gm, '');
  assert.equal(withoutStamps(readFileSync(feed, 'utf8')), withoutStamps(readFileSync(exported, 'utf8')));

  const { page: view, context } = await openPage(browser, pathToFileURL(page).href);
  const links = await view.evaluate(() => ({
    alternate: [...document.querySelectorAll('link[rel="alternate"][type="text/calendar"]')].map((link) => link.href),
    subscribe: [...document.querySelectorAll('main a')].filter((a) => a.textContent === 'Subscribe').map((a) => a.href),
  }));
  const feedUrl = pathToFileURL(feed).href;
  assert.deepEqual(links, { alternate: [feedUrl], subscribe: [feedUrl] });
  assert.ok(await view.getByRole('link', { name: 'Subscribe' }).isVisible());
  await context.close();

  // Without --feed the page offers none.
  const plain = (await brindleOk('publish', project, '-o', path.join(folder, 'plain'))).stdout.trim();
  assert.ok(!readFileSync(plain, 'utf8').includes('text/calendar'));
  assert.ok(!existsSync(path.join(folder, 'plain', 'events.ics')));
});

test('printed, the badges keep their colours and no row is split, as the print preview shows', async () => {
  const folder = makeTempDir('brindle-visitor-');
  const many = Array.from({ length: 30 }, (_, i) =>
    `m_arrEvents[${4 + i}]=Evening talk ${i + 1}|2031-12-${String((i % 28) + 1).padStart(2, '0')}|7:00 PM||8:30 PM|#5A2D82||A longer description that wraps onto a second line when printed, so that a row has some height to it.`);
  const project = await clubProject(folder, many);
  const page = (await brindleOk('publish', project, '-o', path.join(folder, 'public'), '--feed')).stdout.trim();
  const { page: view, context } = await openPage(browser, pathToFileURL(page).href, { width: 794, height: 1123 });
  await view.emulateMedia({ media: 'print' });
  const printed = await view.evaluate(() => {
    const badge = document.querySelector('#docket1 .badge');
    const icon = document.querySelector('#docket1 .icon-calendar-o');
    const row = document.querySelector('#docket1 .row');
    return {
      badge: getComputedStyle(badge).printColorAdjust,
      icon: getComputedStyle(icon).printColorAdjust,
      row: getComputedStyle(row).breakInside,
      subscribe: getComputedStyle(document.querySelector('.brindle-feed')).display,
    };
  });
  assert.deepEqual(printed, { badge: 'exact', icon: 'exact', row: 'avoid', subscribe: 'none' });
  // The first printed page, as the print preview shows it.
  await view.screenshot({ path: path.join(screenshots, 'visitor-page-print.png') });
  // The printed document itself: Chromium lays it out in pages as it prints.
  const pdf = await view.pdf({ format: 'A4', printBackground: false });
  assert.ok(pdf.length > 1000);
  await context.close();
});
