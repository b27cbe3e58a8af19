// The servers of the page tests, all on loopback: PHP's built-in web server and a MariaDB server
// in a temporary data folder. Each start returns an object whose stop() ends it.
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { onStopEverything, run, startProcess, stopProcess, waitFor } from './processes.mjs';

const temporaryFolders = [];
process.on('exit', () => {
  for (const folder of temporaryFolders) rmSync(folder, { recursive: true, force: true });
});

export function makeTempDir(prefix = 'docket-e2e-') {
  const folder = mkdtempSync(path.join(os.tmpdir(), prefix));
  temporaryFolders.push(folder);
  return folder;
}

export async function freePort() {
  const server = net.createServer();
  server.listen(0, '127.0.0.1');
  await new Promise((resolve, reject) => {
    server.once('listening', resolve);
    server.once('error', reject);
  });
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

function accepts(port) {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port });
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

// php -S on 127.0.0.1 serving docroot. It handles one request at a time unless it has workers,
// and a page that fetches a file from the same server needs a second one.
// ini: extra php.ini settings, as { name: value }.
export async function startPhpServer(docroot, ini = {}) {
  const port = await freePort();
  const settings = Object.entries({ display_errors: '1', error_reporting: String(32767), ...ini })
    .flatMap(([name, value]) => ['-d', `${name}=${value}`]);
  const child = startProcess('php', [...settings, '-S', `127.0.0.1:${port}`, '-t', docroot], {
    env: { ...process.env, PHP_CLI_SERVER_WORKERS: '4' },
  });
  onStopEverything(() => stopProcess(child));
  await waitFor('php -S', () => accepts(port), 20000, child);
  return {
    port,
    url: `http://127.0.0.1:${port}`,
    output: () => child.output,
    stop: () => stopProcess(child),
  };
}

// A MariaDB server of its own: a fresh data folder, root without password over the socket and
// TCP on 127.0.0.1. sql(text) runs statements through the client as root; pid is the server's.
export async function startMariaDb() {
  const folder = makeTempDir('docket-mariadb-');
  const data = path.join(folder, 'data');
  const socket = path.join(folder, 'sock');
  const tmp = path.join(folder, 'tmp');
  mkdirSync(data);
  mkdirSync(tmp);
  await run('mariadb-install-db', [
    '--no-defaults', '--user=root', `--datadir=${data}`, `--tmpdir=${tmp}`,
    '--auth-root-authentication-method=normal', '--skip-test-db',
  ]);
  const port = await freePort();
  const child = startProcess('mariadbd', [
    '--no-defaults', '--user=root', `--datadir=${data}`, `--tmpdir=${tmp}`, `--socket=${socket}`, `--port=${port}`,
    '--bind-address=127.0.0.1', '--skip-name-resolve', '--skip-log-bin', '--innodb-log-file-size=8M',
    '--innodb-buffer-pool-size=32M',
  ]);
  onStopEverything(() => stopProcess(child, 20000));
  const client = ['--no-defaults', `--socket=${socket}`, '--user=root'];
  await waitFor('mariadbd', async () => {
    try {
      await run('mariadb-admin', [...client, 'ping']);
      return true;
    } catch {
      return false;
    }
  }, 60000, child);
  return {
    port,
    pid: child.pid,
    sql: (text) => run('mariadb', [...client, '--default-character-set=utf8mb4', '--batch'], { input: text }),
    stop: () => stopProcess(child, 20000),
  };
}
