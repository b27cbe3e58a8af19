// Pages for the tests, written by the page writer (tests/e2e/PageWriter.cpp), which publishes one
// event-list object the way the host does. The object's element id is pageElementId.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { run } from './processes.mjs';
import { makeTempDir } from './servers.mjs';

export const pageElementId = 'docket1';

function pageWriter() {
  const writer = process.env.DOCKET_PAGE_WRITER;
  if (!writer) throw new Error('DOCKET_PAGE_WRITER is not set (the tests run through ctest)');
  return writer;
}

// Writes the page file. settings: { m_member: value }; events: internal event records, which
// replace the sample events when given.
export async function writePage(file, settings = {}, events = null) {
  const args = [file, ...Object.entries(settings).map(([name, value]) => `${name}=${value}`)];
  if (events) {
    const list = path.join(makeTempDir('docket-events-'), 'events');
    writeFileSync(list, events.join('\0'));
    args.push('--events', list);
  }
  await run(pageWriter(), args);
  return file;
}

// An event record of the internal list: the eight fields joined by '|'.
export function eventRecord(event) {
  return [
    event.title ?? '', event.date ?? '', event.starttime ?? '', event.enddate ?? '', event.endtime ?? '',
    event.color ?? '', event.url ?? '', event.description ?? '',
  ].join('|');
}

// The page of a new object with its default settings, published into folder; returns its path.
export async function publishDefaultPage(folder) {
  return writePage(path.join(folder, 'index.html'));
}
