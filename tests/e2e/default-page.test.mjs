// The page of a new object, as Chromium renders it: the three sample events in striped rows,
// styled by the stylesheet and stacked below the breakpoint.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { launchBrowser, openPage, readRows } from './harness/browser.mjs';
import { publishDefaultPage } from './harness/pages.mjs';
import { stopEverything } from './harness/processes.mjs';
import { makeTempDir } from './harness/servers.mjs';

let browser;
let pageUrl;

before(async () => {
  browser = await launchBrowser();
  pageUrl = pathToFileURL(await publishDefaultPage(makeTempDir())).href;
});
after(stopEverything);

const grey = 'rgb(108, 117, 125)';

test('shows the three sample events in striped rows', async () => {
  const { page, report } = await openPage(browser, pageUrl);
  const rows = await readRows(page);
  assert.deepEqual(report.errors, []);
  assert.deepEqual(
    rows.map(({ day, month, title, date, time, badgeColor }) => ({ day, month, title, date, time, badgeColor })),
    [
      { day: '1', month: 'FEB', title: 'FIRST EVENT', date: ' 2/1/2023', time: ' 12:30 PM - 2:00 PM', badgeColor: grey },
      { day: '12', month: 'FEB', title: 'SECOND EVENT', date: ' 2/12/2023', time: ' 2:30 PM - 4:00 PM', badgeColor: grey },
      { day: '27', month: 'FEB', title: 'THIRD EVENT', date: ' 2/27/2023', time: ' 2:30 PM - 4:00 PM', badgeColor: 'rgb(255, 0, 0)' },
    ],
  );
  for (const row of rows) {
    assert.equal(row.href, null);
    assert.match(row.description, /^Lorem ipsum dolsit amet, consectetur adipiscing elit/);
  }
  assert.deepEqual(
    rows.map((row) => [row.background, row.borderLeft]),
    [
      ['rgb(239, 239, 239)', '4px rgb(215, 215, 215)'],
      ['rgb(255, 255, 255)', '4px rgb(229, 229, 229)'],
      ['rgb(239, 239, 239)', '4px rgb(215, 215, 215)'],
    ],
  );
  const style = await page.evaluate(() => {
    const root = getComputedStyle(document.getElementById('docket1'));
    const icon = getComputedStyle(document.querySelector('#docket1 .icon-calendar-o'));
    const clock = getComputedStyle(document.querySelector('#docket1 .icon-clock-o'));
    const day = getComputedStyle(document.querySelector('#docket1 .day'));
    return {
      border: `${root.borderTopWidth} ${root.borderTopStyle} ${root.borderTopColor}`,
      fontSize: root.fontSize,
      dayFontSize: day.fontSize,
      icons: [icon, clock].map((s) => [s.width, s.height, s.backgroundImage.startsWith('url("data:image/svg+xml,')]),
    };
  });
  assert.deepEqual(style, {
    border: '1px solid rgb(235, 235, 235)',
    fontSize: '13px',
    dayFontSize: '53px',
    icons: [['13px', '13px', true], ['13px', '13px', true]],
  });
});

test('the icons are valid SVG images', async () => {
  const { page } = await openPage(browser, pageUrl);
  const sizes = await page.evaluate(async () => {
    const load = (selector) => new Promise((resolve) => {
      const url = getComputedStyle(document.querySelector(selector)).backgroundImage.slice(5, -2);
      const image = new Image();
      image.onload = () => resolve([image.naturalWidth, image.naturalHeight]);
      image.onerror = () => resolve(null);
      image.src = url;
    });
    return [await load('#docket1 .icon-calendar-o'), await load('#docket1 .icon-clock-o')];
  });
  for (const size of sizes) assert.ok(size && size[0] > 0 && size[1] > 0, `icon did not load: ${sizes}`);
});

test('puts the columns side by side at 16 % and 84 %, stacked below the breakpoint', async () => {
  const wide = await openPage(browser, pageUrl, { width: 1024 });
  for (const row of await readRows(wide.page)) {
    assert.ok(Math.abs(row.widths[0] - 0.16) < 0.005, `date column ${row.widths[0]}`);
    assert.ok(Math.abs(row.widths[1] - 0.84) < 0.005, `text column ${row.widths[1]}`);
    assert.equal(row.stacked, false);
  }
  const narrow = await openPage(browser, pageUrl, { width: 600 });
  for (const row of await readRows(narrow.page)) {
    assert.ok(Math.abs(row.widths[0] - 1) < 0.005 && Math.abs(row.widths[1] - 1) < 0.005, `${row.widths}`);
    assert.equal(row.stacked, true);
  }
  // The breakpoint is a max-width: at exactly 768 px the columns are still stacked.
  const edge = await openPage(browser, pageUrl, { width: 768 });
  assert.equal((await readRows(edge.page))[0].stacked, true);
  const above = await openPage(browser, pageUrl, { width: 769 });
  assert.equal((await readRows(above.page))[0].stacked, false);
});
