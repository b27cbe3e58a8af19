// Headless Chromium from the system, driven by playwright-core. Host names resolve to nothing but
// loopback, so a page cannot reach out even by accident.
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { pageElementId } from './pages.mjs';
import { onStopEverything } from './processes.mjs';

function findChromium() {
  const candidates = ['/usr/lib/chromium/chromium'];
  for (const folder of (process.env.PATH ?? '').split(':')) {
    if (folder) candidates.push(path.join(folder, 'chromium'));
  }
  for (const candidate of candidates) {
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // next
    }
  }
  throw new Error('Chromium is not installed (tools/install-deps installs it)');
}

export async function launchBrowser() {
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'],
  });
  onStopEverything(() => browser.close());
  return browser;
}

// Opens url in a fresh page of the given width and records what would show that a script ran
// that the page did not write: dialogs, script errors, and the window.__injected marker that the
// hostile values try to set.
export async function openPage(browser, url, { width = 1280, height = 900 } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, locale: 'en-US', timezoneId: 'UTC' });
  const page = await context.newPage();
  const report = { dialogs: [], errors: [] };
  page.on('dialog', async (dialog) => {
    report.dialogs.push(dialog.message());
    await dialog.dismiss();
  });
  page.on('pageerror', (error) => report.errors.push(String(error)));
  const response = await page.goto(url, { waitUntil: 'load' });
  report.status = response ? response.status() : null;
  report.source = response ? await response.text() : '';
  report.injected = await page.evaluate(() => window.__injected ?? null);
  return { page, context, report };
}

// What the rows of the event list show, as the visitor sees them.
export function readRows(page, elementId = pageElementId) {
  return page.evaluate((id) => {
    const root = document.getElementById(id);
    const text = (row, selector) => {
      const node = row.querySelector(selector);
      return node ? node.textContent : null;
    };
    // The date and the time item, found by their icons; an item that is not shown reads as null.
    const item = (row, icon) => {
      const node = row.querySelector(`.list-inline-item > .${icon}`);
      return node ? node.parentNode.textContent : null;
    };
    return [...root.querySelectorAll(':scope > .row.row-striped')].map((row) => {
      const badge = row.querySelector('.badge');
      const link = row.querySelector('.title > a');
      const col1 = row.querySelector('.col-1').getBoundingClientRect();
      const col2 = row.querySelector('.col-2').getBoundingClientRect();
      const style = getComputedStyle(row);
      return {
        day: badge.textContent,
        badgeColor: getComputedStyle(badge).backgroundColor,
        badgeStyle: badge.getAttribute('style'),
        month: text(row, '.month'),
        title: text(row, '.title'),
        href: link ? link.getAttribute('href') : null,
        date: item(row, 'icon-calendar-o'),
        time: item(row, 'icon-clock-o'),
        description: text(row, 'p'),
        background: style.backgroundColor,
        borderLeft: `${style.borderLeftWidth} ${style.borderLeftColor}`,
        widths: [col1.width / row.clientWidth, col2.width / row.clientWidth],
        stacked: col2.top >= col1.bottom - 0.5,
      };
    });
  }, elementId);
}

// Elements and attributes that only an injected value could have put into the list: elements
// outside the page's own and the authors' formatting (and b where a test says so), event
// handlers, style attributes other than the badge's colour, and addresses with a script scheme.
export function countForeignElements(page, elementId = pageElementId, { formatting = false } = {}) {
  return page.evaluate(({ id, formatting }) => {
    const own = ['div', 'span', 'ul', 'li', 'p', 'a', ...(formatting ? ['b', 'strong', 'i', 'em', 'u', 'small', 'br'] : [])];
    const root = document.getElementById(id);
    return [...root.querySelectorAll('*')].filter((node) => {
      if (!own.includes(node.localName)) return true;
      if ([...node.attributes].some((attribute) => attribute.name.startsWith('on'))) return true;
      if (node.hasAttribute('style') && !(node.classList.contains('badge')
        && /^background-color:(#[0-9a-f]{3}|#[0-9a-f]{6}|[a-z]+)$/i.test(node.getAttribute('style')))) return true;
      return /^\s*(javascript|data|vbscript):/i.test(node.getAttribute('href') ?? '');
    }).length;
  }, { id: elementId, formatting });
}
