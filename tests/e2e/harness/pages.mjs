// Pages for the tests: published by the host program brindle, or written by the page writer
// (tests/e2e/PageWriter.cpp), which publishes one event-list object the way the host does and also
// takes an internal event list of any content. The object's element id is pageElementId.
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

// Runs the host program brindle (from DOCKET_BIN_DIR, as ctest sets it) and returns its output;
// throws with its output when it fails.
export async function brindle(args, env = process.env) {
  const binDir = process.env.DOCKET_BIN_DIR;
  if (!binDir) throw new Error('DOCKET_BIN_DIR is not set (the tests run through ctest)');
  return run(path.join(binDir, 'brindle'), args, { env });
}

// A new project (brindle new) with settings applied (brindle set name=value), published into
// folder/name (brindle publish); returns the path of the published page.
export async function publishProject(folder, name, settings = {}) {
  const project = path.join(folder, `${name}.brx`);
  await brindle(['new', project]);
  const assignments = Object.entries(settings).map(([key, value]) => `${key}=${value}`);
  if (assignments.length) await brindle(['set', project, ...assignments]);
  const page = (await brindle(['publish', project, '-o', path.join(folder, name)])).trim();
  if (!page) throw new Error('brindle publish named no page');
  return page;
}

// The page of a new project with one event list in its default settings; returns its path.
export async function publishDefaultPage(folder) {
  return publishProject(folder, 'default');
}
