// Processes that a page test starts: each in its own process group, stopped by group when the
// test is done, and killed when the test process exits for any reason.
import { spawn } from 'node:child_process';
import { once } from 'node:events';

const running = new Set();
const stoppers = [];

// Registers how to stop something a test started; stopEverything() runs them all, newest first.
export function onStopEverything(stop) {
  stoppers.push(stop);
}

// Stops every browser and server the test file started. Call it from after(): it also works when
// before() failed half-way, which would otherwise leave a browser that keeps the test runner alive.
export async function stopEverything() {
  const errors = [];
  while (stoppers.length) {
    try {
      await stoppers.pop()();
    } catch (error) {
      errors.push(error);
    }
  }
  if (errors.length) throw errors[0];
}

// Waits for all of starts and returns their results; throws the first failure only once every
// start has settled, so that nothing is left starting while the test file is cleaned up.
export async function startAll(starts) {
  const results = await Promise.allSettled(starts);
  const failure = results.find((result) => result.status === 'rejected');
  if (failure) throw failure.reason;
  return results.map((result) => result.value);
}

function killGroup(child, signal) {
  try {
    process.kill(-child.pid, signal);
  } catch {
    // already gone
  }
}

process.on('exit', () => {
  for (const child of running) killGroup(child, 'SIGKILL');
});
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => process.exit(128 + (signal === 'SIGINT' ? 2 : 15)));
}

// Starts command in a new session (its own process group). Output is kept for error messages.
export function startProcess(command, args, options = {}) {
  const child = spawn(command, args, {
    ...options,
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  running.add(child);
  child.output = '';
  const keep = (data) => {
    child.output = (child.output + data.toString()).slice(-20000);
  };
  child.stdout.on('data', keep);
  child.stderr.on('data', keep);
  child.exited = new Promise((resolve) => {
    child.on('exit', (code, signal) => {
      running.delete(child);
      resolve({ code, signal });
    });
    child.on('error', (error) => {
      running.delete(child);
      child.output += String(error);
      resolve({ code: -1, signal: null, error });
    });
  });
  return child;
}

// Stops the whole process group: TERM, then KILL if it has not ended after graceMs.
export async function stopProcess(child, graceMs = 5000) {
  if (!running.has(child)) return child.exited;
  killGroup(child, 'SIGTERM');
  const timer = setTimeout(() => killGroup(child, 'SIGKILL'), graceMs);
  try {
    return await child.exited;
  } finally {
    clearTimeout(timer);
  }
}

// Runs a command to its end and returns its output; throws with the output when it fails.
// A command that runs longer than timeoutMs is killed and counts as failed.
export async function run(command, args, options = {}) {
  const { input, timeoutMs = 120000, ...spawnOptions } = options;
  const child = spawn(command, args, { ...spawnOptions, stdio: ['pipe', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (d) => (stdout += d));
  child.stderr.on('data', (d) => (stderr += d));
  // A command that ends without reading its input closes the pipe early; the write then fails
  // with EPIPE, which says nothing about the command and must not end the test run.
  child.stdin.on('error', () => {});
  child.stdin.end(input ?? '');
  const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
  const [code, signal] = await once(child, 'close').finally(() => clearTimeout(timer));
  if (code !== 0) {
    throw new Error(`${command} ${args.join(' ')} failed (${code ?? signal}):\n${stdout}\n${stderr}`);
  }
  return stdout;
}

export async function waitFor(what, check, timeoutMs = 20000, child = null) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (child && !running.has(child)) {
      throw new Error(`${what}: the process ended early:\n${child.output}`);
    }
    if (Date.now() > deadline) {
      throw new Error(`${what}: not ready after ${timeoutMs} ms${child ? `:\n${child.output}` : ''}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// startAll without the results, for callers that keep each start's result as it arrives.
export async function settleAll(starts) {
  await startAll(starts);
}
